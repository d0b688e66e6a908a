// A long paste into Write Data: how long the window takes to answer again and how much of
// it the field keeps; for scale, the same line laid out by a field without the limit.
#include "dialog/qt/window.h"
#include "res/resource.h"
#include "tools/bounds/console_rig.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <cstdio>

namespace bounds {
namespace {

// Pastes and lets the window lay out and paint; seconds until the loop is free again.
double PasteInto(QPlainTextEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    const double began = Seconds();
    edit->paste();
    QCoreApplication::processEvents();
    edit->repaint();
    return Seconds() - began;
}

} // namespace

int RunPaste(std::size_t characters) {
    ConsoleRig rig;
    rig.dlg().window().show();
    auto* edit = qobject_cast<QPlainTextEdit*>(rig.dlg().window().item(IDC_WRITE_DATA));
    if (edit == nullptr)
        return 1;
    edit->clear();
    const QString line(static_cast<qsizetype>(characters), u'7');
    const double seconds = PasteInto(edit, line);
    std::printf("paste of one line of %zu characters into Write Data: %.0f ms, %lld kept\n",
                characters, seconds * 1000, static_cast<long long>(edit->toPlainText().size()));
    for (const qsizetype scale : {qsizetype(32767), qsizetype(65536), qsizetype(131072)}) {
        QPlainTextEdit plain;
        plain.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        plain.setGeometry(edit->geometry());
        plain.show();
        const double took = PasteInto(&plain, QString(scale, u'7'));
        std::printf("for scale, a field without the limit, one line of %lld: %.0f ms\n",
                    static_cast<long long>(scale), took * 1000);
    }
    return 0;
}

} // namespace bounds
