#include "mixer/app/widgets/CustomLineEdit.h"

#include "mixer/app/widgets/CMenuStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

#include <functional>

using NS_LXUtilities::CustomLineEdit;

namespace {

bool accepts(const CustomLineEdit& edit, const QString& text)
{
    QString candidate = text;
    int position = 0;
    return edit.validator()->validate(candidate, position) == QValidator::Acceptable;
}

// What the editor must admit, one character at a time.
bool admitted(char16_t c)
{
    static const QString punctuation = QStringLiteral("/!$%&*+,-.:;<=>?@^_'`()[]\"#\\");
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           QChar::isSpace(c) || punctuation.contains(QChar(c)) || c == 0x221E;
}

// A window holding an editor, shown and active so that focus and keys behave as in the program.
struct EditorWindow
{
    QWidget window;
    CustomLineEdit* edit = new CustomLineEdit(&window);

    EditorWindow()
    {
        window.setFocusPolicy(Qt::ClickFocus);
        window.resize(200, 40);
        edit->setGeometry(10, 10, 150, 20);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Activation may focus the editor; each test decides when it gains the focus.
        window.setFocus();
    }
};

struct MenuEntry
{
    QString text;
    QString shortcut;
    bool enabled;
    bool operator==(const MenuEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MenuEntry& entry)
{
    return out << entry.text.toStdString() << " [" << entry.shortcut.toStdString() << "] "
               << (entry.enabled ? "on" : "off");
}

// Opens the editor's context menu, hands the running menu to `inspect` and closes it.
void withContextMenu(CustomLineEdit* edit, const std::function<void(QMenu&)>& inspect)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu != nullptr) {
            seen = true;
            inspect(*menu);
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &event);
    EXPECT_TRUE(seen);
}

std::vector<MenuEntry> entriesOf(const QMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (const QAction* action : menu.actions()) {
        entries.push_back(action->isSeparator() ? MenuEntry{QStringLiteral("-"), QString(), true}
                                                : MenuEntry{action->text(), action->shortcut().toString(),
                                                            action->isEnabled()});
    }
    return entries;
}

bool pasteEnabled(CustomLineEdit* edit)
{
    bool enabled = false;
    withContextMenu(edit, [&](QMenu& menu) { enabled = menu.actions().last()->isEnabled(); });
    return enabled;
}

} // namespace

TEST(CustomLineEdit, ValidatorAdmitsExactlyTheListedCharacters)
{
    CustomLineEdit edit;
    const std::pair<QString, bool> named[] = {
        {QStringLiteral("\""), true},       {QStringLiteral("#"), true},
        {QStringLiteral("\\"), true},       {QString(QChar(0x221E)), true},
        {QStringLiteral(","), true},        {QStringLiteral("-"), true},
        {QStringLiteral("^"), true},        {QStringLiteral("`"), true},
        {QStringLiteral(" "), true},        {QStringLiteral("\t"), true},
        {QString(QChar(0x3000)), true},     {QStringLiteral("Mix 1 (L)"), true},
        {QStringLiteral("-12.5 dB"), true}, {QStringLiteral("|"), false},
        {QStringLiteral("~"), false},       {QStringLiteral("{"), false},
        {QStringLiteral("}"), false},       {QString(QChar(0xE9)), false},
        {QString(QChar(0x20AC)), false},    {QString(QChar(0x04)), false},
        {QString(QChar(0x221F)), false},    {QStringLiteral("Gain\u00e9"), false},
    };
    for (const auto& [text, expected] : named) {
        EXPECT_EQ(accepts(edit, text), expected) << text.toStdString();
    }
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        const auto character = char16_t(c);
        ASSERT_EQ(accepts(edit, QString(QChar(character))), admitted(character))
            << "U+" << std::hex << int(c);
    }
    EXPECT_TRUE(accepts(edit, QString()));
}

TEST(CustomLineEdit, EscapeRestoresTheTextItHadOnFocus)
{
    EditorWindow ui;
    ui.edit->setText(QStringLiteral("Mix 1"));
    QSignalSpy aborted(ui.edit, &CustomLineEdit::abortEdit);
    QStringList finishedWith;
    QObject::connect(ui.edit, &QLineEdit::editingFinished, [&] { finishedWith << ui.edit->text(); });

    ui.edit->setFocus();
    ASSERT_TRUE(ui.edit->hasFocus());
    QTest::keyClicks(ui.edit, QStringLiteral("ab"));
    EXPECT_EQ(ui.edit->text(), QStringLiteral("Mix 1ab"));
    QTest::keyClick(ui.edit, Qt::Key_Escape);

    EXPECT_EQ(ui.edit->text(), QStringLiteral("Mix 1"));
    EXPECT_EQ(aborted.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), &ui.window);
    // Losing the focus ends the edit: the owner commits the restored text.
    EXPECT_EQ(finishedWith, QStringList{QStringLiteral("Mix 1")});
}

TEST(CustomLineEdit, EscapeRestoresTheTextOfTheLatestFocus)
{
    EditorWindow ui;
    ui.edit->setText(QStringLiteral("A"));
    ui.edit->setFocus();
    ui.edit->setText(QStringLiteral("B"));
    ui.window.setFocus();
    ui.edit->setFocus();
    QTest::keyClicks(ui.edit, QStringLiteral("c"));
    QTest::keyClick(ui.edit, Qt::Key_Escape);
    EXPECT_EQ(ui.edit->text(), QStringLiteral("B"));
}

TEST(CustomLineEdit, ReturnAndEnterKeepTheTextAndEndTheEdit)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        EditorWindow ui;
        ui.edit->setText(QStringLiteral("Mix"));
        QSignalSpy aborted(ui.edit, &CustomLineEdit::abortEdit);
        QSignalSpy finished(ui.edit, &QLineEdit::editingFinished);
        ui.edit->setFocus();
        QTest::keyClicks(ui.edit, QStringLiteral(" 2"));
        QTest::keyClick(ui.edit, key);
        EXPECT_EQ(ui.edit->text(), QStringLiteral("Mix 2"));
        EXPECT_EQ(aborted.count(), 0);
        EXPECT_EQ(QApplication::focusWidget(), &ui.window);
        EXPECT_GE(finished.count(), 1);
    }
}

TEST(CustomLineEdit, EscapeWithoutParentOnlyRestores)
{
    CustomLineEdit edit;
    edit.setText(QStringLiteral("Hall"));
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(&edit, &focusIn);
    edit.setText(QStringLiteral("Room"));
    QSignalSpy aborted(&edit, &CustomLineEdit::abortEdit);
    QTest::keyRelease(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), QStringLiteral("Hall"));
    EXPECT_EQ(aborted.count(), 1);
}

TEST(CustomLineEdit, OwnerMayDeleteTheEditorOnAbort)
{
    EditorWindow ui;
    QPointer<CustomLineEdit> edit = ui.edit;
    QObject::connect(edit, &CustomLineEdit::abortEdit, [&] { delete edit.data(); });
    edit->setFocus();
    QTest::keyRelease(edit, Qt::Key_Escape);
    EXPECT_TRUE(edit.isNull());
}

TEST(CustomLineEdit, ContextMenuEntries)
{
    EditorWindow ui;
    QApplication::clipboard()->setText(QStringLiteral("Scene 1"));
    ui.edit->setFocus();
    QTest::keyClicks(ui.edit, QStringLiteral("Vox"));
    ui.window.setFocus();
    ui.edit->setSelection(0, 2);
    QFont font(QStringLiteral("DejaVu Sans"), 13);
    ui.edit->setFont(font);

    withContextMenu(ui.edit, [&](QMenu& menu) {
        const std::vector<MenuEntry> expected = {
            {QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z"), true},
            {QStringLiteral("&Redo"), QStringLiteral("Ctrl+Y"), false},
            {QStringLiteral("-"), QString(), true},
            {QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X"), true},
            {QStringLiteral("&Copy"), QStringLiteral("Ctrl+C"), true},
            {QStringLiteral("&Paste"), QStringLiteral("Ctrl+V"), true},
        };
        EXPECT_EQ(entriesOf(menu), expected);
        EXPECT_NE(qobject_cast<CMenuStyle*>(menu.style()), nullptr);
        EXPECT_EQ(menu.font(), font);
    });
    // The editor took the focus back (the offscreen platform leaves the window itself inactive).
    EXPECT_EQ(ui.window.focusWidget(), ui.edit);
    EXPECT_EQ(ui.edit->cursor().shape(), Qt::IBeamCursor);
    EXPECT_TRUE(ui.edit->findChildren<QMenu*>().isEmpty());

    ui.edit->deselect();
    withContextMenu(ui.edit, [&](QMenu& menu) {
        const std::vector<MenuEntry> entries = entriesOf(menu);
        EXPECT_FALSE(entries[3].enabled) << "Cut without a selection";
        EXPECT_FALSE(entries[4].enabled) << "Copy without a selection";
    });
}

TEST(CustomLineEdit, ContextMenuEntriesRunTheirOperations)
{
    EditorWindow ui;
    ui.edit->setFocus();
    QTest::keyClicks(ui.edit, QStringLiteral("Amp"));
    ui.edit->selectAll();
    withContextMenu(ui.edit, [](QMenu& menu) { menu.actions()[3]->trigger(); }); // Cut
    EXPECT_EQ(ui.edit->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Amp"));
    withContextMenu(ui.edit, [](QMenu& menu) { menu.actions()[5]->trigger(); }); // Paste
    EXPECT_EQ(ui.edit->text(), QStringLiteral("Amp"));
    withContextMenu(ui.edit, [](QMenu& menu) { menu.actions()[0]->trigger(); }); // Undo
    EXPECT_EQ(ui.edit->text(), QString());
}

TEST(CustomLineEdit, PasteIsOfferedOnlyForTextTheValidatorAccepts)
{
    EditorWindow ui;
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("Mix 12 ab"), true}, {QStringLiteral("\"#\\") + QChar(0x221E), true},
        {QString(QChar(0xE9)), false},       {QStringLiteral("Caf") + QChar(0xE9), false},
        {QStringLiteral("a|b"), false},
    };
    for (const auto& [clip, enabled] : cases) {
        QApplication::clipboard()->setText(clip);
        EXPECT_EQ(pasteEnabled(ui.edit), enabled) << clip.toStdString();
    }
}

TEST(CustomLineEdit, PasteCheckFollowsTheKindOfValidator)
{
    EditorWindow ui;
    auto* number = new QDoubleValidator(-10.0, 10.0, 2, ui.edit);
    number->setLocale(QLocale::c());
    ui.edit->setValidator(number);
    QApplication::clipboard()->setText(QStringLiteral("2.5"));
    EXPECT_TRUE(pasteEnabled(ui.edit));
    QApplication::clipboard()->setText(QStringLiteral("12.5"));
    EXPECT_FALSE(pasteEnabled(ui.edit));
    QApplication::clipboard()->setText(QStringLiteral("-"));
    EXPECT_FALSE(pasteEnabled(ui.edit)) << "intermediate is not acceptable";

    ui.edit->setValidator(new QIntValidator(0, 5, ui.edit));
    QApplication::clipboard()->setText(QStringLiteral("text"));
    EXPECT_TRUE(pasteEnabled(ui.edit)) << "other validators leave Paste enabled";

    ui.edit->setValidator(nullptr);
    EXPECT_TRUE(pasteEnabled(ui.edit));
}

TEST(CustomLineEdit, EditorDeletedWhileItsMenuRuns)
{
    EditorWindow ui;
    QPointer<CustomLineEdit> edit = ui.edit;
    QTimer::singleShot(0, [&] { delete edit.data(); });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &event);
    EXPECT_TRUE(edit.isNull());
}
