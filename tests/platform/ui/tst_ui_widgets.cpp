/*
 * Checks the widget helpers: the message-box helpers with the MessageHook that records boxes
 * instead of showing them, runCommand which turns exceptions into error boxes, the EnterAsTab
 * focus filter, the DateTimeEdit that can be empty and checks typed dates, and the application
 * look and Turkish translations. Hook tests run without any real box. realBoxShowsTurkishButtons
 * runs without a hook and answers the real modal box from a zero-time timer. Focus tests show and
 * activate their window first, because focus changes take effect only in the active window. Date
 * texts rely on the application formats installed once in initTestCase.
 */
#include "platform/text/formats.h"
#include "platform/ui/capslock.h"
#include "platform/ui/datetimeedit.h"
#include "platform/ui/enterastab.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"
#include "platform/ui/style.h"
#include "platform/ui/translations.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

using namespace ui;

// Registers the message enums and the flag type so they can be data columns and QFETCH targets.
Q_DECLARE_METATYPE(ui::MessageIcon)
Q_DECLARE_METATYPE(ui::MessageButtons)
Q_DECLARE_METATYPE(ui::MessageButton)

namespace {

// Shows `window` and makes it the active window, so that focus changes take effect.
bool activate(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

class TestUiWidgets : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests; the date texts compared below, such as "01.10.2008 09:05", rely
    // on these formats.
    void initTestCase() { txt::installApplicationFormats(); }

    void helpersAskTheRightBox_data() {
        // Selects which helper the switch below calls.
        QTest::addColumn<int>("helper");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<MessageIcon>("icon");
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<MessageButton>("defaultButton");
        const MessageButtons ok = MessageButton::Ok;
        const MessageButtons yesNo = MessageButton::Yes | MessageButton::No;
        // warning and stop share the caption but differ in icon, and the two askers default to
        // Yes.
        QTest::newRow("warning") << 0 << "Uyarı" << MessageIcon::Warning << ok << MessageButton::Ok;
        QTest::newRow("stop") << 1 << "Uyarı" << MessageIcon::Stop << ok << MessageButton::Ok;
        QTest::newRow("information") << 2 << "Bilgi" << MessageIcon::Information << ok << MessageButton::Ok;
        QTest::newRow("askDelete") << 3 << "Dikkat" << MessageIcon::Warning << yesNo << MessageButton::Yes;
        QTest::newRow("askSave") << 4 << "Onay" << MessageIcon::Question << yesNo << MessageButton::Yes;
        // plain and showError use the program's own caption instead of a fixed word.
        QTest::newRow("plain") << 5 << "Nesko Saklamo 1.0.2" << MessageIcon::None << ok << MessageButton::Ok;
        QTest::newRow("error box") << 6 << "Nesko Saklamo 1.0.2" << MessageIcon::Stop << ok
                                   << MessageButton::Ok;
    }

    void helpersAskTheRightBox() {
        QFETCH(int, helper);
        QFETCH(QString, caption);
        QFETCH(MessageIcon, icon);
        QFETCH(MessageButtons, buttons);
        QFETCH(MessageButton, defaultButton);
        QWidget parent;
        // While this hook lives, each box is recorded here instead of shown, so the helper returns
        // without waiting.
        MessageHook hook;
        const QString text = "Yetkiniz Yok !";
        switch (helper) {
        case 0:
            warning(&parent, text);
            break;
        case 1:
            stop(&parent, text);
            break;
        case 2:
            information(&parent, text);
            break;
        case 3:
            askDelete(&parent, text);
            break;
        case 4:
            askSave(&parent, text);
            break;
        case 5:
            plain(&parent, text);
            break;
        case 6:
            showError(&parent, text);
            break;
        }
        // Each helper raises exactly one box.
        QCOMPARE(hook.count(), 1);
        const MessageRecord box = hook.last();
        QCOMPARE(box.caption, caption);
        QCOMPARE(box.text, text);
        QCOMPARE(box.icon, icon);
        QCOMPARE(box.buttons, buttons);
        QCOMPARE(box.defaultButton, defaultButton);
        // The record keeps the parent it was given.
        QCOMPARE(box.parent.data(), &parent);
    }

    void hookAnswersInOrderAndNests() {
        MessageHook hook;
        // Queued answers are used in order: the first askDelete gets No and returns false, and the
        // second gets Yes.
        hook.answerNext(MessageButton::No);
        hook.answerNext(MessageButton::Yes);
        QVERIFY(!askDelete(nullptr, "Seçili kaydı silmek istiyor musunuz ?"));
        QVERIFY(askDelete(nullptr, "Programdan silmek istiyor musunuz ?"));
        // With the queue used up, askYesNo still returns true.
        QVERIFY(askYesNo(nullptr, "Programdan çıkmak istiyor musunuz?", "Bilgi", MessageIcon::Information));
        QCOMPARE(hook.count(), 3);
        QCOMPARE(hook.records()[0].answer, MessageButton::No);
        QCOMPARE(hook.records()[2].caption, QString("Bilgi"));

        {
            MessageHook inner;
            // The inner hook takes every box while it is in scope and answers through its handler
            // instead of a queue.
            inner.setHandler([](const MessageRecord& box) {
                return box.text.contains("çıkmak") ? MessageButton::No : MessageButton::Yes;
            });
            QVERIFY(
                !askYesNo(nullptr, "Programdan çıkmak istiyor musunuz?", "Bilgi", MessageIcon::Information));
            QVERIFY(askSave(nullptr, "Kaydedilsin mi?"));
            QCOMPARE(inner.count(), 2);
        }
        information(nullptr, "Silinecek kayıt bulunumadı !");
        // The inner hook's two boxes were not counted here: the 3 from before plus this one make
        // 4.
        QCOMPARE(hook.count(), 4); // the outer hook is back
    }

    // Without a hook the real box is shown, modally, with Turkish buttons.
    void realBoxShowsTurkishButtons() {
        QStringList seen;
        QString caption;
        // The real box runs its own modal event loop, so a zero-time timer is how the test reaches
        // it while askDelete waits.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            QPushButton* no = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                seen << b->text();
                if (b->text() == "Hayır") no = qobject_cast<QPushButton*>(b);
            }
            QVERIFY(no);
            no->click();
        });
        QVERIFY(!askDelete(nullptr, "Silinsin mi?"));
        QCOMPARE(caption, QString("Dikkat"));
        // The buttons carry Turkish texts, with Yes before No.
        QCOMPARE(seen, QStringList({"Evet", "Hayır"}));

        // Escape on a box with OK and Cancel answers Cancel.
        QTimer::singleShot(0, this, [] {
            if (auto* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(ask(nullptr, "?", "Onay", MessageIcon::Question, MessageButton::Ok | MessageButton::Cancel),
                 MessageButton::Cancel);
    }

    void guardShowsTheErrorAndTheWindowStaysUsable() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new QLineEdit(&window);
        auto* button = new QPushButton("Emanet AL", &window);
        layout->addWidget(edit);
        layout->addWidget(button);
        int attempts = 0;
        bool reachedEnd = false;
        QObject::connect(button, &QPushButton::clicked, &window, [&] {
            // runCommand catches what the command throws, shows it in an error box and returns
            // false instead of passing the exception on.
            const bool ok = runCommand(&window, [&] {
                ++attempts;
                // The database layer reports its messages as UTF-8 text.
                throw std::runtime_error(QString("Dosya açılamadı: FİRMA.FDB").toStdString());
                // Never reached; reachedEnd staying false shows that the throw ends the command.
                reachedEnd = true;
            });
            QVERIFY(!ok);
        });
        QVERIFY(activate(window));

        MessageHook hook;
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        // Both clicks ran the command, so the first error box did not leave the window blocked.
        QCOMPARE(attempts, 2);
        QVERIFY(!reachedEnd);
        QCOMPARE(hook.count(), 2);
        QCOMPARE(hook.last().caption, QString("Nesko Saklamo 1.0.2"));
        QCOMPARE(hook.last().icon, MessageIcon::Stop);
        // The UTF-8 bytes from what() are decoded, so the Turkish letters come back whole.
        QCOMPARE(hook.last().text, QString("Dosya açılamadı: FİRMA.FDB"));
        QVERIFY(window.isVisible() && window.isEnabled());
        edit->setFocus();
        QTest::keyClicks(edit, "ABC");
        QCOMPARE(edit->text(), QString("ABC"));

        // An exception that is not a std::exception gets a fixed message.
        QVERIFY(!runCommand(&window, [] { throw 42; }));
        QCOMPARE(hook.last().text, QString("Bilinmeyen bir hata oluştu."));
        // A command that throws nothing returns true and shows no box, so the count stays at 3.
        QVERIFY(runCommand(&window, [] {}));
        QCOMPARE(hook.count(), 3);
    }

    void enterMovesTheFocus() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new QLineEdit(&window);
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->addItems({"ABC", "DEF"});
        auto* check = new QCheckBox("Yazdır", &window);
        auto* notes = new QPlainTextEdit(&window);
        auto* excluded = new QLineEdit(&window);
        auto* last = new QLineEdit(&window);
        auto* button = new QPushButton("Kaydet", &window);
        for (QWidget* w : std::initializer_list<QWidget*>{first, combo, check, notes, excluded, last, button})
            layout->addWidget(w);
        // The filter is installed on the window and covers its children; exclude keeps Enter's
        // normal behavior for one widget.
        EnterAsTab* filter = EnterAsTab::install(&window);
        filter->exclude(excluded);
        int saved = 0;
        QObject::connect(button, &QPushButton::clicked, &window, [&] { ++saved; });
        QVERIFY(activate(window));

        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), combo);
        // An editable combo box passes keypad Enter on as a focus move too.
        QTest::keyClick(combo, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), check);
        QTest::keyClick(check, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), notes);
        // Return moved the focus away from the check box without toggling it.
        QVERIFY(!check->isChecked());

        // A multi-line editor keeps Enter as a line break.
        QTest::keyClicks(notes, "a");
        QTest::keyClick(notes, Qt::Key_Return);
        QTest::keyClicks(notes, "b");
        QCOMPARE(notes->toPlainText(), QString("a\nb"));
        QCOMPARE(QApplication::focusWidget(), notes);

        excluded->setFocus();
        QTest::keyClick(excluded, Qt::Key_Return);
        // The excluded line edit keeps the focus on Enter.
        QCOMPARE(QApplication::focusWidget(), excluded);

        // Shift+Enter goes back; Enter on a button presses it.
        last->setFocus();
        // Shift+Return goes back one widget in tab order; the excluded edit still takes part in
        // that order.
        QTest::keyClick(last, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), excluded);
        button->setFocus();
        // On a button, Enter clicks it and the focus stays there.
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(saved, 1);
        QCOMPARE(QApplication::focusWidget(), button);

        // A window without the filter keeps Enter.
        QWidget other;
        auto* otherLayout = new QVBoxLayout(&other);
        auto* a = new QLineEdit(&other);
        auto* b = new QLineEdit(&other);
        otherLayout->addWidget(a);
        otherLayout->addWidget(b);
        QVERIFY(activate(other));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        // Without the filter, Enter leaves the focus where it was.
        QCOMPARE(QApplication::focusWidget(), a);
    }

    void dateTimeEditCanBeEmpty() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new DateTimeEdit(&window);
        auto* next = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        QVERIFY(activate(window));
        // Records every valueChanged signal, so the value each one carries can be checked.
        QSignalSpy changes(edit, &DateTimeEdit::valueChanged);
        auto* text = edit->findChild<QLineEdit*>();
        QVERIFY(text);

        // A new editor starts empty, with no valid value and no text.
        QVERIFY(edit->isNull());
        QVERIFY(!edit->value().isValid());
        QCOMPARE(text->text(), QString());

        const QDateTime value(QDate(2008, 10, 1), QTime(9, 5));
        edit->setValue(value);
        QCOMPARE(edit->value(), value);
        // The value is shown in the installed day.month.year hours:minutes form.
        QCOMPARE(text->text(), QString("01.10.2008 09:05"));
        QCOMPARE(changes.last().first().toDateTime(), value);

        edit->setFocus();
        // Delete clears the whole value, and the signal carries an invalid date-time.
        QTest::keyClick(edit, Qt::Key_Delete);
        QVERIFY(edit->isNull());
        QCOMPARE(text->text(), QString());
        QVERIFY(!changes.last().first().toDateTime().isValid());

        // Leaving an empty editor keeps it empty and shows no message.
        MessageHook hook;
        next->setFocus();
        // Lets the focus change be handled before checking.
        QCoreApplication::processEvents();
        QVERIFY(edit->isNull());
        QCOMPARE(hook.count(), 0);

        // Typing into an empty editor starts from today and types over the day.
        edit->setFocus();
        // The first typed digits go into the day, and the month comes from today's date.
        QTest::keyClicks(edit, "15");
        QVERIFY(!edit->isNull());
        QCOMPARE(edit->date().day(), 15);
        QCOMPARE(edit->date().month(), QDate::currentDate().month());
        QCOMPARE(hook.count(), 0);
    }

    void dateTimeEditChecksTypedDates_data() {
        QTest::addColumn<QDateTime>("before");
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        const QDateTime jan31(QDate(2009, 1, 31), QTime(12, 0));
        // Month 0 does not exist, so the old value stays and a warning is raised.
        QTest::newRow("month 0 is refused") << jan31 << int(QDateTimeEdit::MonthSection) << "0"
                                            << "31.01.2009 12:00" << true;
        // In February "3" is a whole day, so "1" goes on into the month as "1".
        QTest::newRow("a short month is completed")
            << QDateTime(QDate(2009, 2, 10), QTime(12, 0)) << int(QDateTimeEdit::DaySection) << "31"
            << "03.01.2009 12:00" << false;
        // Typing month 02 over 31 January would give 31 February, which 2009 does not have, so the
        // day drops to 28.
        QTest::newRow("31 February becomes its last day") << jan31 << int(QDateTimeEdit::MonthSection) << "02"
                                                          << "28.02.2009 12:00" << false;
    }

    void dateTimeEditChecksTypedDates() {
        QFETCH(QDateTime, before);
        QFETCH(int, section);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new DateTimeEdit(&window);
        auto* next = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        QVERIFY(activate(window));
        edit->setValue(before);
        auto* text = edit->findChild<QLineEdit*>();

        MessageHook hook;
        edit->setFocus();
        // Typing starts in the chosen section.
        edit->setSelectedSection(QDateTimeEdit::Section(section));
        QTest::keyClicks(edit, keys);
        // Moving the focus away triggers the check, and processEvents lets it run.
        next->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(text->text(), shown);
        // The stored value matches the shown text parsed back with the application formats.
        QCOMPARE(edit->value(), txt::parseDateTime(shown).value());
        QCOMPARE(hook.count(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(hook.last().text, QString("Geçersiz Tarih"));
            QCOMPARE(hook.last().caption, QString("Uyarı"));
        }
    }

    void lookAndTranslations() {
        auto* app = qApp;
        // Sets the application palette from SilverStyle's standard palette and adds a style sheet
        // with QGroupBox rules.
        applySilverLook(*app);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight),
                 SilverStyle().standardPalette().color(QPalette::Highlight));
        QVERIFY(app->styleSheet().contains("QGroupBox"));

        // Returns true once the translations are installed; after that, Qt's own button texts come
        // back in Turkish.
        QVERIFY(installTurkishTranslations(*app));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("İptal"));

        // There is no keyboard to switch on the offscreen platform.
        QVERIFY(!switchCapsLockOn());
    }
};

// QTEST_MAIN makes a QApplication, which the widgets and message boxes need.
QTEST_MAIN(TestUiWidgets)
#include "tst_ui_widgets.moc"
