/*
 * Builds one request from the active dialog, the program's title and the text, then hands it to
 * the installed hook, whose answer becomes the result. With no hook set, a warning box with a
 * single OK button blocks until it is closed, and the result is IDOK.
 */
#include "dialog/message_box.h"

#include "dialog/dialog.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <utility>

namespace dlg {
namespace {

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

} // namespace

std::string ApplicationTitle() {
    if (QCoreApplication::instance() != nullptr)
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    // Before the application object exists, the process image names us all the same.
    return platform::ExecutableName();
}

void SetMessageBoxHook(MessageBoxHook hook) {
    Hook() = std::move(hook);
}

int AfxMessageBox(std::string_view text) {
    MessageBoxRequest request{Dialog::activeDialog(), ApplicationTitle(), std::string(text)};
    if (Hook())
        return Hook()(request);
    QString shown =
        QString::fromUtf8(request.text.data(), static_cast<qsizetype>(request.text.size()));
    // Only the box's own text is changed, "a\r\nb" becoming "a\nb"; a hook receives the line
    // breaks as passed.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(request.caption), shown,
                    QMessageBox::Ok, request.owner);
    box.exec();
    return IDOK;
}

} // namespace dlg
