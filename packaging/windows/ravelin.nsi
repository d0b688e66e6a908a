; The Windows installer beside the zip: the programs, README.md, COPYING and the documents
; they link to (packaging/windows/stage.sh puts them in STAGE and names them in DOCS) for the user alone
; (no administrator needed: commissioning laptops often have none), a Start menu folder and
; an uninstaller listed in the system's installed programs. The journal's folder
; (%LOCALAPPDATA%\Ravelin) is the user's data: the uninstaller leaves it.
; Its pages show the program's icon and end with "Run Ravelin" (where ravelin.exe is among the
; files); the entry in the installed programs names its icon, publisher and size.
; Usage: makensis -DVERSION=1.0.0.1 -DSTAGE=<folder with the files> -DDOCS=<stage.sh's include>
;          -DICON=<ravelin.ico> -DOUTFILE=<setup.exe> ravelin.nsi
;          (the icon: res/windows/make_resources.sh makes it)
; A 64-bit installer for 64-bit programs (and wine64 runs it without a 32-bit wine).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ravelin"
!define PUBLISHER "Ravelin"

!include MUI2.nsh
!include FileFunc.nsh
!include "${DOCS}"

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
VIAddVersionKey "CompanyName" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!if /FileExists "${STAGE}\ravelin.exe"
  !define MUI_FINISHPAGE_RUN "$INSTDIR\ravelin.exe"
  !define MUI_FINISHPAGE_RUN_TEXT "Run Ravelin"
!endif
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Ravelin"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
!if /FileExists "${STAGE}\ravelin.exe"
  File "${STAGE}\ravelin.exe"
!endif
  File "${STAGE}\ravelin-cli.exe"
  !insertmacro DOCS_INSTALL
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
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
!if /FileExists "${STAGE}\ravelin.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\ravelin.exe",0'
!else
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\uninstall.exe",0'
!endif
  ; What the folder takes, in KiB, as the installed-programs list shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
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
  !insertmacro DOCS_UNINSTALL
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
