// The Qt backend's message box and the program's title.
#include "dialog/message_box.h"

#include "dialog/qt/window.h"
#include "platform/platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace dlg {

std::string ApplicationTitle() {
    if (QCoreApplication::instance() != nullptr)
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    // Before the application object exists, the process image names us all the same.
    return platform::ExecutableName();
}

int ShowMessageBox(const MessageBoxRequest& request) {
    // Over the dialog on top, else over whatever modal window the application has up.
    QWidget* owner =
        request.owner != nullptr ? &request.owner->window() : QApplication::activeModalWidget();
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(request.caption),
                    ToWidgetText(request.text), QMessageBox::Ok, owner);
    box.exec();
    return IDOK;
}

} // namespace dlg
