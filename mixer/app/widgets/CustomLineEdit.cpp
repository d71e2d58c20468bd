#include "mixer/app/widgets/CustomLineEdit.h"

#include "mixer/app/widgets/CMenuStyle.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QRegularExpressionValidator>

namespace NS_LXUtilities {

namespace {

// ASCII letters and digits; white space as QChar::isSpace has it (tab to carriage return, space,
// U+0085, U+00A0 and the Unicode separators); / ! $ % & * + , - . : ; < = > ? @ ^ _ ' `; round and
// square brackets; the double quote, the number sign, the backslash and the infinity sign U+221E.
const QString kTextPattern = QStringLiteral(
    R"re([A-Za-z0-9\x{09}-\x{0D}\x{20}\x{85}\x{A0}\p{Z}/!$%&*+,\-.:;<=>?@^_'`()\[\]"#\\\x{221E}]*)re");

template <typename Operation>
void addEntry(QMenu* menu, const QString& text, QLineEdit* edit, Operation operation, const char* shortcut,
              bool enabled)
{
    QAction* action = menu->addAction(text);
    action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, edit, operation);
}

} // namespace

CustomLineEdit::CustomLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(kTextPattern), this));
}

void CustomLineEdit::focusInEvent(QFocusEvent* event)
{
    // The window coming back active resumes the edit; Escape still puts back what it began with.
    if (event->reason() != Qt::ActiveWindowFocusReason) {
        m_savedText = text();
    }
    QLineEdit::focusInEvent(event);
}

void CustomLineEdit::focusOutEvent(QFocusEvent* event)
{
    // A window the window manager deactivates for a moment (a focus shuffle as another window
    // maps or goes) keeps its edit: QLineEdit would finish it, and the person's next keys would
    // reach the owner instead of the text.
    if (event->reason() == Qt::ActiveWindowFocusReason) {
        QWidget::focusOutEvent(event);
        return;
    }
    QLineEdit::focusOutEvent(event);
}

void CustomLineEdit::keyReleaseEvent(QKeyEvent* event)
{
    // An owner may delete the editor from a slot; stop touching it then.
    const QPointer<CustomLineEdit> alive(this);
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        setText(m_savedText);
        emit abortEdit();
        if (alive.isNull()) {
            return;
        }
    }
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (QWidget* parent = parentWidget()) {
            parent->setFocus();
            if (alive.isNull()) {
                return;
            }
        }
    }
    QLineEdit::keyReleaseEvent(event);
}

void CustomLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QPointer<QMenu> menu = createStandardContextMenu();
    menu->clear();
    menu->setFont(font());
    CMenuStyle style;
    menu->setStyle(&style);

    addEntry(menu, tr("&Undo"), this, &QLineEdit::undo, "Ctrl+Z", isUndoAvailable());
    addEntry(menu, tr("&Redo"), this, &QLineEdit::redo, "Ctrl+Y", isRedoAvailable());
    menu->addSeparator();
    addEntry(menu, tr("Cu&t"), this, &QLineEdit::cut, "Ctrl+X", hasSelectedText());
    addEntry(menu, tr("&Copy"), this, &QLineEdit::copy, "Ctrl+C", hasSelectedText());
    addEntry(menu, tr("&Paste"), this, &QLineEdit::paste, "Ctrl+V", clipboardFitsValidator());

    setCursor(Qt::ArrowCursor);
    menu->exec(event->globalPos());
    // The menu is our child: when it is gone, this editor may be gone as well.
    if (!menu.isNull()) {
        setCursor(Qt::IBeamCursor);
        setFocus();
        delete menu;
    }
}

bool CustomLineEdit::clipboardFitsValidator() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QValidator* current = validator();
    if (clipboard == nullptr || current == nullptr) {
        return true;
    }
    const QString text = clipboard->text();
    if (const auto* expression = qobject_cast<const QRegularExpressionValidator*>(current)) {
        const QRegularExpression& pattern = expression->regularExpression();
        const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern.pattern()),
                                       pattern.patternOptions());
        return !text.isNull() && whole.match(text).hasMatch();
    }
    if (const auto* number = qobject_cast<const QDoubleValidator*>(current)) {
        QString candidate = text;
        int position = 0;
        return number->validate(candidate, position) == QValidator::Acceptable;
    }
    return true;
}

} // namespace NS_LXUtilities
