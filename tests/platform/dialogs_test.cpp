/*
 * Tests the platform dialog layer: the default answer of each button set, message boxes and forms
 * answered by a DialogScript, answers read from MSGBOX_ANSWERS, endProgram, and real Qt boxes and
 * forms driven from the event loop. Real-box tests queue a watcher with whenModalShown or
 * whenBoxActive before calling messageBox or showModal, because those calls block in a modal loop
 * and the watcher only runs from inside it. Tests that set the environment or end the process run
 * in a child via runInChild and check its captured stdout, stderr and exit code. Every suite is an
 * alias of EnvironmentClear, which clears MSGBOX_ANSWERS and fixes the program name that empty
 * titles fall back on.
 */
#include "platform/dialogs.h"

#include "tests/platform/scopedenv.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OnDisplay.h"
#include "tests/support/x11window.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// --- helpers -------------------------------------------------------------

// Runs `act` on the modal widget as soon as one is shown.
void whenModalShown(std::function<void(QWidget*)> act, int triesLeft = 10000)
{
    // A zero-delay single shot runs once control reaches an event loop. When queued before
    // messageBox or showModal, that loop is the modal one they start, so the callback can find the
    // modal widget. Each miss reposts itself, so the search gives up after triesLeft passes (10000
    // by default) and then records a non-fatal failure.
    QTimer::singleShot(0, qApp, [act, triesLeft] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else if (triesLeft > 0)
            whenModalShown(act, triesLeft - 1);
        else
            ADD_FAILURE() << "no modal widget was shown";
    });
}

// Captions in the order the box lists its buttons, mnemonic ampersands included, for comparison
// with the expected Spanish texts.
QStringList buttonCaptions(QMessageBox* box)
{
    QStringList captions;
    for (QAbstractButton* button : box->buttons())
        captions << button->text();
    return captions;
}

// Returns the first button whose text equals caption exactly, ampersand included, or null when
// none matches. Callers must therefore pass the caption with its mnemonic marker.
QAbstractButton* buttonCaptioned(QMessageBox* box, const QString& caption)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

// What a shown box looked like.
struct BoxSeen {
    QStringList captions;
    QString title;
    QString text;
    // Empty when the box has no default button.
    QString defaultCaption;
    // Stays NoIcon until a box is seen, because clickWhenShown fills the fields only from a shown
    // box.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Clicks the button captioned `caption` (the first one when empty) of the
// next box shown, after noting what the box looks like.
void clickWhenShown(const QString& caption, BoxSeen* seen)
{
    // Everything is copied before the click, because clicking ends the box's modal loop. The
    // ASSERT_NE calls only leave this lambda, not the test. seen is written from within the
    // callback, so it must outlive the box.
    whenModalShown([caption, seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen->captions = buttonCaptions(box);
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
        // An empty caption picks the box's first button, in the order buttons() lists them.
        QAbstractButton* button = caption.isEmpty() ? box->buttons().first() : buttonCaptioned(box, caption);
        ASSERT_NE(button, nullptr);
        button->click();
    });
}

void pressEscape(QWidget* widget)
{
    // Delivered synchronously with sendEvent, so the widget handles Escape before this returns.
    // Only a press is sent, with no release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// A child process's output, exit code and whether it was read whole.
struct ChildRun {
    QByteArray out;
    QByteArray err;
    int exitCode = -1;
};

// Runs body in the process started by startChild, with its stdout and stderr redirected into
// pipes. Returns what it wrote and its exit code. Both pipes are read to the end before the child
// is waited for.
ChildRun runInChild(const std::function<void()>& body)
{
    int out[2];
    int err[2];
    ChildRun run;
    // If a pipe cannot be made, the result keeps empty output and exitCode -1.
    if (pipe(out) != 0 || pipe(err) != 0)
        return run;
    const pid_t child = startChild([&] {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // The child only writes, so it drops the read ends.
        close(out[0]);
        close(err[0]);
        body();
        // Flushes every stdio stream so that buffered printf output reaches the pipes before the
        // child returns 0.
        std::fflush(nullptr);
        return 0;
    });
    // The parent must close its copies of the write ends, or the read loops below would never see
    // end of file.
    close(out[1]);
    close(err[1]);
    // Reads until read returns 0 at end of file, or a negative value on error. Only the bytes each
    // call actually returned are appended.
    const auto readAll = [](int fd) {
        QByteArray bytes;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        close(fd);
        return bytes;
    };
    run.out = readAll(out[0]);
    run.err = readAll(err[0]);
    const int status = waitForChild(child);
    // A child that did not exit normally, for example one killed by a signal, is reported as -1,
    // the same as a run whose pipes failed.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// No answers from the environment, and a known program title.
class EnvironmentClear : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs after answers_ has been constructed, so every test starts with no answers
        // listed.
        qunsetenv("MSGBOX_ANSWERS");
        // Boxes shown with an empty title expect this name as their title.
        QCoreApplication::setApplicationName("Vardeno Prueba");
    }
    ScopedEnv answers_{"MSGBOX_ANSWERS"};
};

using DefaultAnswers = EnvironmentClear;
using ScriptedBoxes = EnvironmentClear;
using ScriptedForms = EnvironmentClear;
using AnswersFromEnvironment = EnvironmentClear;
using ShownBoxes = EnvironmentClear;
using ShownForms = EnvironmentClear;
using EndOfProgram = EnvironmentClear;

} // namespace

// --- default buttons -------------------------------------------------------

TEST_F(DefaultAnswers, AreTheChosenButtonOfEachSet)
{
    // With no DefaultButton flag, the first button of each set is the answer. DefaultButton2 and
    // DefaultButton3 pick the second and third buttons.
    EXPECT_EQ(defaultAnswer(mb::OkOnly), mb::Ok);
    EXPECT_EQ(defaultAnswer(mb::OkCancel), mb::Ok);
    EXPECT_EQ(defaultAnswer(mb::OkCancel | mb::DefaultButton2), mb::Cancel);
    EXPECT_EQ(defaultAnswer(mb::AbortRetryIgnore), mb::Abort);
    EXPECT_EQ(defaultAnswer(mb::AbortRetryIgnore | mb::DefaultButton2), mb::Retry);
    EXPECT_EQ(defaultAnswer(mb::AbortRetryIgnore | mb::DefaultButton3), mb::Ignore);
    EXPECT_EQ(defaultAnswer(mb::YesNoCancel | mb::Question | mb::DefaultButton3), mb::Cancel);
    EXPECT_EQ(defaultAnswer(mb::YesNo | mb::Critical), mb::Yes);
    EXPECT_EQ(defaultAnswer(mb::YesNo | mb::DefaultButton2), mb::No);
    EXPECT_EQ(defaultAnswer(mb::RetryCancel | mb::Exclamation), mb::Retry);
    // A default past the last button falls back on the first.
    EXPECT_EQ(defaultAnswer(mb::YesNo | mb::DefaultButton3), mb::Yes);
    // OkOnly has a single button, so even DefaultButton2 already lies past it.
    EXPECT_EQ(defaultAnswer(mb::OkOnly | mb::DefaultButton2), mb::Ok);
}

// --- boxes under a script ----------------------------------------------------

TEST_F(ScriptedBoxes, TakeTheQueuedAnswersInOrderAndAreRecorded)
{
    // While a script exists, messageBox answers from it instead of showing anything. Queued
    // answers are consumed first in, first out.
    DialogScript script;
    script.onUnexpected = [](const ShownMessage& m) { ADD_FAILURE() << "unexpected: " << m.text.toStdString(); };
    script.answer(mb::No);
    script.answer(mb::Cancel);
    EXPECT_EQ(script.pendingAnswers(), 2);

    EXPECT_EQ(messageBox("¿Desea grabar?", mb::YesNo | mb::Question, "Grabar"), mb::No);
    EXPECT_EQ(messageBox("Segundo", mb::OkCancel), mb::Cancel);
    EXPECT_EQ(script.pendingAnswers(), 0);

    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("¿Desea grabar?"));
    EXPECT_EQ(script.shown()[0].title, QString("Grabar"));
    EXPECT_EQ(script.shown()[0].style, mb::YesNo | mb::Question);
    EXPECT_EQ(script.shown()[0].answer, mb::No);
    EXPECT_EQ(script.shown()[1].title, QString("Vardeno Prueba")); // an empty title shows the program's
    EXPECT_EQ(script.lastText(), QString("Segundo"));
    // clear forgets the recorded boxes, and lastText is then empty.
    script.clear();
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(script.lastText(), QString());
}

TEST_F(ScriptedBoxes, AnAnswerGivenWhenTheBoxIsShownSeesTheBox)
{
    DialogScript script;
    QString seen;
    // An answer given as a function is called with the box when it is shown. Its return becomes
    // the answer and is recorded as such.
    script.answer([&seen](const ShownMessage& box) {
        seen = box.text;
        return mb::No;
    });
    EXPECT_EQ(messageBox("¿Desea continuar?", mb::YesNo | mb::Question, "T"), mb::No);
    EXPECT_EQ(seen, QStringLiteral("¿Desea continuar?"));
    EXPECT_EQ(script.shown().last().answer, mb::No);
}

TEST_F(ScriptedBoxes, AnUnexpectedBoxIsReportedAndTakesItsDefault)
{
    DialogScript script;
    QList<ShownMessage> unexpected;
    // onUnexpected is handed the box with its answer already set to the style's default. Here
    // DefaultButton2 of YesNoCancel gives No.
    script.onUnexpected = [&](const ShownMessage& m) { unexpected << m; };

    EXPECT_EQ(messageBox("Sin respuesta", mb::YesNoCancel | mb::DefaultButton2, "T"), mb::No);
    ASSERT_EQ(unexpected.size(), 1);
    EXPECT_EQ(unexpected[0].text, QString("Sin respuesta"));
    EXPECT_EQ(unexpected[0].answer, mb::No);
    EXPECT_EQ(script.shown().size(), 1);

    // With no handler, an unanswered box still takes its default and is still recorded. Here that
    // default is Retry, the first button of RetryCancel.
    script.onUnexpected = nullptr;
    EXPECT_EQ(messageBox("Otra", mb::RetryCancel), mb::Retry);
    EXPECT_EQ(script.shown().size(), 2);
}

TEST_F(ScriptedBoxes, TheLatestScriptAnswersUntilItGoes)
{
    DialogScript outer;
    outer.answer(mb::Yes);
    {
        // While inner exists, it answers and records every box. Once it is destroyed, outer
        // answers again, and outer's record holds only the box it answered.
        DialogScript inner;
        inner.answer(mb::No);
        EXPECT_EQ(messageBox("interior", mb::YesNo), mb::No);
        EXPECT_EQ(inner.shown().size(), 1);
    }
    EXPECT_EQ(messageBox("exterior", mb::YesNo), mb::Yes);
    ASSERT_EQ(outer.shown().size(), 1);
    EXPECT_EQ(outer.lastText(), QString("exterior"));
}

// --- forms under a script ---------------------------------------------------

TEST_F(ScriptedForms, RunTheirHandlerWithoutBeingShown)
{
    DialogScript script;
    script.onUnexpected = [](const ShownMessage& m) { ADD_FAILURE() << m.text.toStdString(); };
    QDialog form;
    // Form handlers are looked up by the form's objectName.
    form.setObjectName("FrmImportar");
    bool wasVisible = true;
    // The handler gets the form itself, and its return becomes showModal's result. The form stays
    // hidden while the handler runs.
    script.onForm("FrmImportar", [&](QWidget& shown) {
        EXPECT_EQ(&shown, &form);
        wasVisible = shown.isVisible();
        return 3;
    });
    EXPECT_EQ(showModal(form), 3);
    EXPECT_FALSE(wasVisible);

    script.onForm("FrmImportar", [](QWidget&) { return 9; }); // a later handler replaces it
    EXPECT_EQ(showModal(form), 9);
    // formsShown lists every form passed to showModal, one entry per call, in order.
    EXPECT_EQ(script.formsShown(), QStringList({"FrmImportar", "FrmImportar"}));
}

TEST_F(ScriptedForms, AFormWithoutHandlerIsReportedAndGivesZero)
{
    DialogScript script;
    QList<ShownMessage> unexpected;
    script.onUnexpected = [&](const ShownMessage& m) { unexpected << m; };
    script.onForm("Frm913", [](QWidget&) { return 1; });
    QWidget form;
    form.setObjectName("frmSustento");

    // The only handler is for another name, so frmSustento has none. It is not shown, gives 0, is
    // reported through onUnexpected with its name in the text, and is still recorded.
    EXPECT_EQ(showModal(form), 0);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(unexpected.size(), 1);
    EXPECT_TRUE(unexpected[0].text.contains("frmSustento"));
    EXPECT_EQ(script.formsShown(), QStringList({"frmSustento"}));
}

TEST_F(EndOfProgram, ThrowsUnderAScript)
{
    DialogScript script;
    // exitCode stays empty until endProgram runs under this script.
    EXPECT_EQ(script.exitCode(), std::nullopt);
    try {
        // Under a script, endProgram throws ProgramEnded carrying the code instead of ending the
        // process, and the script keeps the code.
        endProgram(4);
        FAIL() << "endProgram returned";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.exitCode, 4);
    }
    EXPECT_EQ(script.exitCode(), 4);
}

TEST_F(EndOfProgram, WithoutAScriptEndsAtOnceKeepingWrittenOutput)
{
    // Runs in a child because here endProgram ends the process it is called in.
    const ChildRun run = runInChild([] {
        std::atexit([] { std::fputs("cleanup ran", stdout); });
        std::fputs("pending output", stdout); // still in the stdio buffer
        endProgram(7);
    });
    EXPECT_EQ(run.exitCode, 7);
    // The exact match shows two things: stdio output still buffered was flushed, and the atexit
    // handler's text was never written.
    EXPECT_EQ(run.out, QByteArray("pending output"));
}

// --- MSGBOX_ANSWERS ----------------------------------------------------------

TEST_F(AnswersFromEnvironment, WriteEachBoxAndTakeTheListedAnswers)
{
    const ChildRun run = runInChild([] {
        // Words are split on commas and matched after trimming spaces and ignoring case. An
        // unknown word gives the box's default answer, and so does every box after the list runs
        // out.
        qputenv("MSGBOX_ANSWERS", "yes, Cancel,bogus,retry");
        const int answers[] = {
            messageBox(QStringLiteral("¿Grabar?\nlínea dos"), mb::YesNo | mb::Question, QStringLiteral("Título")),
            messageBox("b", mb::OkCancel | mb::Critical, "T2"),
            messageBox("c", mb::YesNoCancel | mb::DefaultButton2, "T3"), // unknown word: default
            messageBox("d", mb::RetryCancel | mb::Exclamation),
            messageBox("e", mb::AbortRetryIgnore | mb::DefaultButton3 | mb::Information, "T5"), // list used up
        };
        for (int answer : answers)
            std::printf("%d ", answer);
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("6 2 7 4 5 "));
    // Each box writes one line to stderr, with fields separated by bars. The fields are MSGBOX,
    // the title (the program name when empty), the text with its newline written as a backslash
    // and n, and two numbers.
    EXPECT_EQ(QString::fromUtf8(run.err), QStringLiteral("MSGBOX|Título|¿Grabar?\\nlínea dos|4|32\n"
                                                         "MSGBOX|T2|b|1|16\n"
                                                         "MSGBOX|T3|c|3|0\n"
                                                         "MSGBOX|Vardeno Prueba|d|5|48\n"
                                                         "MSGBOX|T5|e|2|64\n"));
}

TEST_F(AnswersFromEnvironment, AnEmptyListAnswersWithTheDefaults)
{
    const ChildRun run = runInChild([] {
        // An empty list still writes a line for each box and answers each with its default.
        qputenv("MSGBOX_ANSWERS", "");
        const int first = messageBox("a", mb::YesNo | mb::DefaultButton2, "T");
        std::printf("%d %d", first, messageBox("b", mb::OkOnly, "T"));
    });
    EXPECT_EQ(run.out, QByteArray("7 1"));
    EXPECT_EQ(run.err, QByteArray("MSGBOX|T|a|4|0\nMSGBOX|T|b|0|0\n"));
}

TEST_F(AnswersFromEnvironment, GiveWayToAScript)
{
    const ChildRun run = runInChild([] {
        qputenv("MSGBOX_ANSWERS", "no");
        // A script takes precedence over the variable: the box is answered from the script and
        // nothing is written to stderr.
        DialogScript script;
        script.answer(mb::Yes);
        std::printf("%d", messageBox("a", mb::YesNo, "T"));
    });
    EXPECT_EQ(run.out, QByteArray("6"));
    EXPECT_TRUE(run.err.isEmpty());
}

// --- real boxes ---------------------------------------------------------------

TEST_F(ShownBoxes, ShowSpanishButtonsIconTitleAndDefault)
{
    BoxSeen seen;
    // The watcher is queued before messageBox blocks. It clicks Sí even though No is the default.
    clickWhenShown(QStringLiteral("&Sí"), &seen);
    EXPECT_EQ(messageBox("<b>¿Eliminar?</b>", mb::YesNo | mb::Question | mb::DefaultButton2, "Eliminar"), mb::Yes);
    EXPECT_EQ(seen.captions, QStringList({QStringLiteral("&Sí"), "&No"}));
    EXPECT_EQ(seen.title, QString("Eliminar"));
    EXPECT_EQ(seen.text, QString("<b>¿Eliminar?</b>")); // plain text, never markup
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.defaultCaption, QString("&No"));

    // seen is reused, and the second watcher overwrites every field.
    clickWhenShown("Cancelar", &seen);
    EXPECT_EQ(messageBox("x", mb::YesNoCancel | mb::DefaultButton3, "T"), mb::Cancel);
    EXPECT_EQ(seen.defaultCaption, QString("Cancelar"));
}

TEST_F(ShownBoxes, EachSetHasItsCaptionsAndIcon)
{
    struct Case {
        int style;
        QStringList captions;
        QMessageBox::Icon icon;
        // The answer given by the first button, which is the one clicked.
        int answerOfFirst;
    };
    // Exclamation appears as Qt's Warning icon, and a style with no icon flag shows none.
    const QList<Case> cases{
        {mb::OkOnly | mb::Information, {"Aceptar"}, QMessageBox::Information, mb::Ok},
        {mb::OkCancel | mb::Critical, {"Aceptar", "Cancelar"}, QMessageBox::Critical, mb::Ok},
        {mb::AbortRetryIgnore | mb::Exclamation, {"&Anular", "&Reintentar", "&Omitir"}, QMessageBox::Warning,
         mb::Abort},
        {mb::YesNoCancel, {QStringLiteral("&Sí"), "&No", "Cancelar"}, QMessageBox::NoIcon, mb::Yes},
        {mb::RetryCancel, {"&Reintentar", "Cancelar"}, QMessageBox::NoIcon, mb::Retry},
    };
    for (const Case& c : cases) {
        BoxSeen seen;
        // Each case queues its own watcher before its box, and the watcher clicks the first
        // button.
        clickWhenShown(QString(), &seen);
        EXPECT_EQ(messageBox("texto", c.style), c.answerOfFirst);
        EXPECT_EQ(seen.captions, c.captions) << c.style;
        EXPECT_EQ(seen.icon, c.icon) << c.style;
        EXPECT_EQ(seen.title, QString("Vardeno Prueba"));
        // With no DefaultButton flag, the first caption is the default.
        EXPECT_EQ(seen.defaultCaption, c.captions.first());
    }
}

TEST_F(ShownBoxes, EscapeAnswersCancelOrNoWhereThereIsOne)
{
    // Escape answers Cancel where the set has it, otherwise No, and on OkOnly it answers Ok.
    const QList<QPair<int, int>> cases{
        {mb::OkOnly, mb::Ok},          {mb::OkCancel, mb::Cancel},    {mb::YesNoCancel, mb::Cancel},
        {mb::YesNo, mb::No},           {mb::RetryCancel, mb::Cancel},
    };
    for (const auto& [style, expected] : cases) {
        // Each box needs its own watcher, since each watcher runs once.
        whenModalShown([](QWidget* modal) { pressEscape(modal); });
        EXPECT_EQ(messageBox("texto", style, "T"), expected) << style;
    }

    // Abort, Retry, Ignore has neither: Escape leaves the box open.
    bool stillOpen = false;
    // After Escape, the box is checked to be still visible, then closed with Omitir so that
    // messageBox returns Ignore.
    whenModalShown([&](QWidget* modal) {
        pressEscape(modal);
        stillOpen = modal->isVisible();
        buttonCaptioned(qobject_cast<QMessageBox*>(modal), "&Omitir")->click();
    });
    EXPECT_EQ(messageBox("texto", mb::AbortRetryIgnore, "T"), mb::Ignore);
    EXPECT_TRUE(stillOpen);
}

TEST_F(ShownBoxes, AltAndTheMarkedLetterAnswerAndEnterTakesTheDefault)
{
    REQUIRE_DISPLAY();
    const struct {
        int style;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int answer;
    } cases[] = {
        {mb::YesNo, Qt::Key_S, Qt::AltModifier, mb::Yes},
        {mb::YesNoCancel | mb::DefaultButton3, Qt::Key_N, Qt::AltModifier, mb::No},
        {mb::AbortRetryIgnore, Qt::Key_A, Qt::AltModifier, mb::Abort},
        {mb::AbortRetryIgnore, Qt::Key_R, Qt::AltModifier, mb::Retry},
        {mb::AbortRetryIgnore | mb::DefaultButton2, Qt::Key_O, Qt::AltModifier, mb::Ignore},
        {mb::RetryCancel, Qt::Key_R, Qt::AltModifier, mb::Retry},
        {mb::OkCancel | mb::DefaultButton2, Qt::Key_Return, Qt::NoModifier, mb::Cancel},
        {mb::OkOnly, Qt::Key_Return, Qt::NoModifier, mb::Ok},
    };
    for (const auto& c : cases) {
        // Tags any failure inside this iteration with the case's style.
        SCOPED_TRACE(c.style);
        whenBoxActive([&c](QMessageBox* box) {
            // Alt with the letter after a caption's ampersand answers that button, and Return
            // answers the default button.
            QTest::keyClick(box, c.key, c.modifiers);
            // The timer has the box as its context, so it is dropped if the box is destroyed
            // first. A box still visible after 30 s is rejected, so messageBox returns and the
            // loop goes on.
            QTimer::singleShot(30000, box, [box] { // gone long before, when the key answered
                if (!box->isVisible())
                    return;
                ADD_FAILURE() << "the key left the box open";
                box->reject();
            });
        });
        EXPECT_EQ(messageBox("texto", c.style, "T"), c.answer);
    }
}

// --- real forms ---------------------------------------------------------------

TEST_F(ShownForms, ADialogRunsModallyAndGivesItsResult)
{
    QDialog form;
    form.setObjectName("FrmConsultas");
    whenModalShown([&](QWidget* modal) {
        EXPECT_EQ(modal, &form);
        // done(5) ends the dialog's modal loop, hides the form, and becomes showModal's result.
        form.done(5);
    });
    EXPECT_EQ(showModal(form), 5);
    EXPECT_FALSE(form.isVisible());
}

// Without a window manager to hand the keyboard on, the window a box or a
// form was shown over has the keyboard again once it is gone.
TEST_F(ShownForms, TheWindowABoxOrFormWasShownOverHasTheKeyboardAgain)
{
    REQUIRE_DISPLAY();
    QWidget ventana;
    ventana.show();
    ventana.activateWindow();
    const auto tieneElTeclado = [&] {
        // Both must hold: the X server's input focus is on the window, and Qt counts it as the
        // active window.
        return x11InputFocus() == ventana.winId() && QApplication::activeWindow() == &ventana;
    };
    // Shown over the window Qt takes for active, the box knows whom to give the keyboard back.
    ASSERT_TRUE(waitUntil(tieneElTeclado));
    // A message box closed with Return, a QDialog and a plain QWidget are each shown and closed by
    // their watcher. After each one, the window must have the keyboard again.
    const std::function<void()> muestras[] = {
        [] {
            whenBoxActive([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
            messageBox("texto", mb::OkOnly, "T");
        },
        [] {
            // The form is local to the lambda, so it is destroyed after showModal returns.
            QDialog form;
            whenModalShown([](QWidget* modal) { modal->close(); });
            showModal(form);
        },
        [] {
            QWidget form;
            whenModalShown([](QWidget* modal) { modal->close(); });
            showModal(form);
        },
    };
    for (const auto& muestra : muestras) {
        muestra();
        EXPECT_TRUE(waitUntil(tieneElTeclado));
    }
}

// A window disabled while a box stands over it, as the picker is while the
// form it opened runs, is not handed the keyboard as the box closes: with no
// control able to take it then, the keyboard would go nowhere, and the window,
// counted active already, would ask for nothing once enabled again.
TEST_F(ShownForms, AWindowDisabledAsTheBoxClosesGivesItsControlTheKeyboardOnceEnabled)
{
    REQUIRE_DISPLAY();
    QWidget ventana;
    QLineEdit campo(&ventana);
    ventana.show();
    ventana.activateWindow();
    campo.setFocus();
    const auto campoConElTeclado = [&] {
        return x11InputFocus() == ventana.winId() && QApplication::activeWindow() == &ventana
            && QApplication::focusWidget() == &campo;
    };
    ASSERT_TRUE(waitUntil(campoConElTeclado));
    // Disabled before the box shows, so the window cannot take the focus when the box closes.
    ventana.setEnabled(false);
    whenBoxActive([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    messageBox("texto", mb::OkOnly, "T");
    // While the window is still disabled, Qt learns where the keyboard went,
    // as the picker goes on running events while the form it opened unloads.
    ASSERT_TRUE(waitUntil([&] {
        // Waits until X and Qt agree on whether the window holds the focus, so the activation
        // below starts from a settled state.
        return (x11InputFocus() == ventana.winId()) == (QGuiApplication::focusWindow() == ventana.windowHandle());
    }));

    // Re-enabling and activating must then give the line edit the keyboard.
    ventana.setEnabled(true);
    ventana.activateWindow();

    EXPECT_TRUE(waitUntil(campoConElTeclado));
}

TEST_F(ShownForms, AWidgetIsModalUntilItIsHidden)
{
    QWidget form;
    form.setObjectName("Frm913");
    // Starts as NonModal, so the check below shows that the value was read inside the watcher.
    Qt::WindowModality whileShown = Qt::NonModal;
    whenModalShown([&](QWidget* modal) {
        EXPECT_EQ(modal, &form);
        // While shown, a plain widget is ApplicationModal.
        whileShown = form.windowModality();
        form.close();
    });
    // A widget that is not a QDialog gives 0, and afterwards it is hidden and NonModal again.
    EXPECT_EQ(showModal(form), 0);
    EXPECT_EQ(whileShown, Qt::ApplicationModal);
    EXPECT_EQ(form.windowModality(), Qt::NonModal);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ShownForms, AWidgetDestroyedWhileShownEndsTheWait)
{
    auto* form = new QWidget;
    form->setObjectName("frmPreview");
    // Closing schedules the widget's deletion, and showModal must still return once the widget is
    // closed.
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> guard(form);
    whenModalShown([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(showModal(*form), 0);
    // Runs the pending deferred delete now, so the QPointer can show the widget was destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    auto* destroyed = new QWidget;
    // Deleting the widget from within its own modal wait must end the wait rather than leave
    // showModal blocked.
    whenModalShown([](QWidget* modal) { delete modal; });
    EXPECT_EQ(showModal(*destroyed), 0);
}
