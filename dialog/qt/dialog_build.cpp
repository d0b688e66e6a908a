// Builds a dialog's widgets from its template, the way a dialog manager does: every
// control a child of the dialog at its place in pixels, in template (= tab) order.
#include "dialog/qt/banded_scroll_bar_style.h"
#include "dialog/qt/combo_widget.h"
#include "dialog/qt/group_frame.h"
#include "dialog/qt/text_limit.h"
#include "dialog/qt/window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

namespace dlg {
namespace {

bool Has(const ControlTemplate& tmpl, std::uint32_t style) {
    return (tmpl.style & style) != 0;
}

// Asked for by name; the CJK fallbacks keep Chinese captions readable where the
// template's face is not installed.
QFont DialogFont(const DialogTemplate& tmpl) {
    QFont font;
    QStringList families;
    if (!tmpl.fontFace.empty())
        families << ToQString(tmpl.fontFace);
    // The Song faces of the templates give every Latin letter the same width; so do these.
    families << QStringLiteral("WenQuanYi Zen Hei Mono") << QStringLiteral("Noto Sans Mono CJK SC");
    families << QStringLiteral("WenQuanYi Zen Hei") << QStringLiteral("Noto Sans CJK SC");
    families << font.family();
    font.setFamilies(families);
    if (tmpl.pointSize > 0)
        font.setPointSize(tmpl.pointSize);
    return font;
}

BaseUnits MeasureBase(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    return BaseUnitsFromFont(alphabet, metrics.height());
}

QWidget* MakeLabel(const ControlTemplate& tmpl, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true); // static texts break at blanks, as "Read Data" over two lines
    // With a buddy Qt draws the mnemonic itself; without one, hide the markers as the
    // platform would. NoPrefix shows every '&'.
    const QString caption = ToQString(tmpl.caption);
    label->setText(Has(tmpl, Style::NoPrefix) || tmpl.labelFor != 0 ? caption
                                                                    : StripMnemonic(caption));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* MakeGroupBox(const ControlTemplate& tmpl, QWidget* parent) {
    auto* box = new GroupFrame(StripMnemonic(ToQString(tmpl.caption)), parent);
    // The frame neither takes clicks nor hides the controls drawn inside it.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QWidget* MakeEdit(const ControlTemplate& tmpl, QWidget* parent) {
    if (!Has(tmpl, Style::MultiLine)) {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(Has(tmpl, Style::Border));
        edit->setReadOnly(Has(tmpl, Style::ReadOnly));
        return edit;
    }
    auto* edit = new LimitedPlainTextEdit(parent);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Has(tmpl, Style::VScroll) ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAlwaysOff);
    if (Has(tmpl, Style::VScroll))
        PaintInBands(edit->verticalScrollBar());
    edit->setTabChangesFocus(true);
    if (!Has(tmpl, Style::Border))
        edit->setFrameShape(QFrame::NoFrame);
    if (Has(tmpl, Style::ReadOnly)) {
        edit->setReadOnly(true);
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    return edit;
}

// What setEditable(true) does, less two costs paid up front: it makes the opened list for
// its scroll arrows (Qt makes the list when it first opens, and ours scrolls with a bar), and
// setLineEdit builds a completer over the items when the edit has none. Together they cost
// more than the rest of the form, for lists that are mostly never opened. One placeholder
// completer, lent to each edit in turn, stands in for the one setLineEdit would build.
void MakeEditable(QComboBox* combo, QCompleter& placeholder) {
    auto* edit = new QLineEdit(combo);
    edit->setPalette(combo->palette());
    edit->setCompleter(&placeholder);
    combo->setLineEdit(edit);
    combo->setCompleter(nullptr); // typed text stays typed text
}

QWidget* MakeComboBox(const ControlTemplate& tmpl, QWidget* parent, QCompleter& placeholder) {
    auto* combo = new ComboBoxWidget(parent);
    MakeEditable(combo, placeholder);
    // The list changes only through AddString.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSorted(Has(tmpl, Style::Sorted));
    return combo;
}

QWidget* MakeButton(const ControlTemplate& tmpl, QWidget* parent) {
    if (tmpl.kind == Kind::CheckBox)
        return new QCheckBox(ToQString(tmpl.caption), parent);
    if (tmpl.kind == Kind::RadioButton)
        return new QRadioButton(ToQString(tmpl.caption), parent);
    auto* button = new QPushButton(ToQString(tmpl.caption), parent);
    button->setAutoDefault(false);
    button->setDefault(Has(tmpl, Style::DefPushButton));
    return button;
}

QWidget* MakeIcon(const ControlTemplate& tmpl, QWidget* parent) {
    auto* label = new QLabel(parent);
    const QIcon icon = Window::iconResource(tmpl.caption);
    if (!icon.isNull())
        label->setPixmap(icon.pixmap(32, 32));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* MakeWidget(const ControlTemplate& tmpl, QWidget* parent, QCompleter& completer) {
    switch (tmpl.kind) {
    case Kind::GroupBox:
        return MakeGroupBox(tmpl, parent);
    case Kind::Label:
        return MakeLabel(tmpl, parent);
    case Kind::Edit:
        return MakeEdit(tmpl, parent);
    case Kind::ComboBox:
        return MakeComboBox(tmpl, parent, completer);
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
        return MakeButton(tmpl, parent);
    case Kind::Icon:
        return MakeIcon(tmpl, parent);
    case Kind::Custom:
        break;
    }
    // A placeholder: keeps the control's place, shows nothing, takes no focus.
    auto* placeholder = new QWidget(parent);
    placeholder->setFocusPolicy(Qt::NoFocus);
    placeholder->hide();
    return placeholder;
}

// A label's caption as the name of the control it names: no mnemonic, no trailing colon.
QString NameFromLabel(std::string_view caption) {
    QString name = StripMnemonic(ToQString(caption)).trimmed();
    while (name.endsWith(u':') || name.endsWith(QChar(0xFF1A)))
        name.chop(1);
    return name.trimmed();
}

void Place(QWidget* widget, const ControlTemplate& tmpl, BaseUnits base, const QFont& font) {
    const PixelRect rect = DialogRectToPixels(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy, base);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // cy is the opened list; closed, the box is one line high.
        const int closed = combo->sizeHint().height();
        const int itemHeight = std::max(1, QFontMetrics(font).height());
        combo->setMaxVisibleItems(std::max(1, (rect.height - closed) / itemHeight));
        combo->setGeometry(rect.x, rect.y, rect.width, closed);
        return;
    }
    if (tmpl.kind == Kind::Icon) {
        widget->setGeometry(rect.x, rect.y, 32, 32); // an icon control takes the icon's size
        return;
    }
    if (tmpl.kind == Kind::CheckBox || tmpl.kind == Kind::RadioButton) {
        // Qt's indicator and its gap are wider than the ones the template was laid out
        // for: widen to the right rather than cut the caption's last letters.
        const int width = std::max(rect.width, widget->sizeHint().width());
        widget->setGeometry(rect.x, rect.y, width, rect.height);
        return;
    }
    widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
}

void NameControls(const DialogTemplate& dialogTemplate, const std::map<int, BuiltControl>& byId,
                  const std::vector<QWidget*>& all) {
    for (std::size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
        const ControlTemplate& tmpl = dialogTemplate.controls[i];
        if (tmpl.kind == Kind::PushButton || tmpl.kind == Kind::CheckBox ||
            tmpl.kind == Kind::RadioButton)
            all[i]->setAccessibleName(StripMnemonic(ToQString(tmpl.caption)));
        if (tmpl.kind != Kind::Label || tmpl.labelFor == 0)
            continue;
        const auto target = byId.find(tmpl.labelFor);
        if (target == byId.end())
            continue;
        target->second.widget->setAccessibleName(NameFromLabel(tmpl.caption));
        if (!(tmpl.style & Style::NoPrefix))
            static_cast<QLabel*>(all[i])->setBuddy(target->second.widget);
    }
    for (std::size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
        const ControlTemplate& tmpl = dialogTemplate.controls[i];
        if (!tmpl.accessibleName.empty())
            all[i]->setAccessibleName(ToQString(tmpl.accessibleName));
    }
}

} // namespace

void Window::buildControls() {
    const QFont font = DialogFont(template_);
    setFont(font);
    base_ = MeasureBase(font);
    std::vector<QWidget*> all;
    QCompleter lentCompleter;
    QButtonGroup* radios = nullptr; // the radio buttons' group now being filled
    for (const ControlTemplate& tmpl : template_.controls) {
        QWidget* widget = MakeWidget(tmpl, this, lentCompleter);
        // As the dialog manager groups them: a run of radio buttons, cut where one has Group.
        if (tmpl.kind != Kind::RadioButton) {
            radios = nullptr;
        } else {
            if (radios == nullptr || Has(tmpl, Style::Group))
                radios = new QButtonGroup(this);
            radios->addButton(static_cast<QRadioButton*>(widget));
        }
        Place(widget, tmpl, base_, font);
        all.push_back(widget);
        if (tmpl.kind == Kind::GroupBox)
            widget->lower(); // frames lie under the controls they group
        if (tmpl.id == IDC_STATIC)
            continue;
        widget->setObjectName(QStringLiteral("ctl%1").arg(tmpl.id));
        byId_[tmpl.id] = {widget, &tmpl};
        tabStops_.push_back(widget);
        connectControl(widget, tmpl);
    }
    NameControls(template_, byId_, all);
    for (std::size_t i = 1; i < tabStops_.size(); ++i)
        QWidget::setTabOrder(tabStops_[i - 1], tabStops_[i]);
}

void Window::connectControl(QWidget* widget, const ControlTemplate& tmpl) {
    const int id = tmpl.id;
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        const bool automatic = (tmpl.style & Style::AutoCheckBox) != 0;
        connect(box, &QCheckBox::clicked, this, [this, box, id, automatic] {
            if (!automatic)
                box->setChecked(!box->isChecked()); // a plain check box waits for its handler
            dialog_.clicked(id);
        });
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        connect(button, &QAbstractButton::clicked, this, [this, id] { dialog_.clicked(id); });
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        connect(line, &QLineEdit::textChanged, this, [this, id] { dialog_.textChanged(id); });
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        connect(text, &QPlainTextEdit::textChanged, this, [this, id] { dialog_.textChanged(id); });
        if (!(tmpl.style & Style::WantReturn))
            text->installEventFilter(this);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        connect(combo, &QComboBox::editTextChanged, this, [this, id] { dialog_.textChanged(id); });
        if (auto* dropping = dynamic_cast<ComboBoxWidget*>(combo))
            dropping->setDropDownHandler([this, id] { dialog_.droppedDown(id); });
    }
}

} // namespace dlg
