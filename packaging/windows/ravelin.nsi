; The Windows installer beside the zip: the programs, README.md and COPYING for the user alone
; (no administrator needed: commissioning laptops often have none), a Start menu folder and
; an uninstaller listed in the system's installed programs. The journal's folder
; (%LOCALAPPDATA%\Ravelin) is the user's data: the uninstaller leaves it.
; Usage: makensis -DVERSION=1.0.0.1 -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe> ravelin.nsi
; A 64-bit installer for 64-bit programs (and wine64 runs it without a 32-bit wine).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ravelin"

Name "Ravelin ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Ravelin"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Ravelin"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Ravelin setup"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Ravelin"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
!if /FileExists "${STAGE}\ravelin.exe"
  File "${STAGE}\ravelin.exe"
!endif
  File "${STAGE}\ravelin-cli.exe"
  File "${STAGE}\README.md"
  File "${STAGE}\COPYING"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\Ravelin"
!if /FileExists "${STAGE}\ravelin.exe"
  CreateShortcut "$SMPROGRAMS\Ravelin\Ravelin.lnk" "$INSTDIR\ravelin.exe"
!endif
  ; ravelin-cli.exe is run from a shell: one opened in its folder.
  CreateShortcut "$SMPROGRAMS\Ravelin\Ravelin command line.lnk" "$SYSDIR\cmd.exe" \
    '/K "cd /d "$INSTDIR" && ravelin-cli.exe --help"'
  CreateShortcut "$SMPROGRAMS\Ravelin\Uninstall Ravelin.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Ravelin"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: a folder goes only when nothing else is in it. The
; install folder last, so that once it is gone the rest is.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Ravelin\Ravelin.lnk"
  Delete "$SMPROGRAMS\Ravelin\Ravelin command line.lnk"
  Delete "$SMPROGRAMS\Ravelin\Uninstall Ravelin.lnk"
  RMDir "$SMPROGRAMS\Ravelin"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Delete "$INSTDIR\ravelin.exe"
  Delete "$INSTDIR\ravelin-cli.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\COPYING"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
