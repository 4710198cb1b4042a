// SPDX-License-Identifier: GPL-3.0-or-later
// Forms and the application object: creation from a stream, modal and
// modeless showing and closing, the window system's close request, release,
// the start-up and handler guards, minimize and placement.
#include "tests/support/toolkit_fixture.h"
#include "toolkit/help.h"
#include "toolkit/screen.h"
#include "toolkit/timer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>

#include <memory>

using namespace tktest;

namespace {

// A form that logs its events and its close queries.
class Dialog : public tk::Form {
public:
    // Entries stand in the order the handlers ran, and the tests compare the whole list, so a
    // missing, extra or misplaced event fails them.
    std::vector<QString> log;
    // The answer to a close query once refusalsLeft has reached zero. While it is false the form
    // refuses each close until a test sets it again.
    bool allowClose = true;
    // How many queries are still to be refused. With 1, the first query is refused and the second
    // gets allowClose as its answer.
    int refusalsLeft = 0;
    // A flag in the test that the destructor sets. It must outlive the form; null means that
    // nobody is watching.
    bool* destroyed = nullptr;

    // The handlers are registered before createFrom, because the stream's event properties refer
    // to them by name and OnCreate runs before the constructor returns. The properties come by
    // value, so the events can be added without touching the caller's list.
    explicit Dialog(std::vector<tk::stream::Property> props = {},
                    std::vector<tk::stream::Node> children = {}) {
        // If the window were already visible when OnCreate runs, the entry would read "create
        // shown" and the expected logs would no longer match.
        addHandler("FormCreate", [this](tk::Component*) {
            log.push_back(widget()->isVisible() ? "create shown" : "create");
        });
        addHandler("FormShow", [this](tk::Component*) { log.push_back("show"); });
        addHandler("FormHide", [this](tk::Component*) { log.push_back("hide"); });
        // The tick and minimize handlers are not wired to the form itself. They run when a test
        // passes a child node whose event property names them.
        addHandler("tmTickTimer", [this](tk::Component*) { log.push_back("tick"); });
        addHandler("Minimized", [this](tk::Component*) { log.push_back("minimized"); });
        // The answer is worked out before the count goes down: with refusalsLeft at 1 this query
        // still refuses, leaves 0, and the next one is answered by allowClose.
        addCloseQueryHandler("FormCloseQuery", [this](tk::Component*, bool& canClose) {
            log.push_back("query");
            canClose = allowClose && refusalsLeft == 0;
            if (refusalsLeft > 0)
                --refusalsLeft;
        });
        props.insert(props.end(), {ident("OnCreate", "FormCreate"), ident("OnShow", "FormShow"),
                                   ident("OnHide", "FormHide"), ident("OnCloseQuery", "FormCloseQuery")});
        // The node is written to bytes and created from those, so each form here passes through
        // the binary stream as well. Every Dialog is therefore named fmDialog, also when two exist
        // at once.
        createFrom(tk::stream::write(node("TDialog", "fmDialog", props, std::move(children))), "TDialog");
    }
    ~Dialog() override {
        if (destroyed)
            *destroyed = true;
    }
    // Returns the entries and leaves the log empty, so that the next call yields just what
    // happened in between. Tests also call it to drop the "create" entry of the constructor.
    std::vector<QString> takeLog() { return std::exchange(log, {}); }
};

using Log = std::vector<QString>;

// Adds nothing to ToolkitTest; it names the group and serves as the base of ProgramLoopTest.
class FormTest : public ToolkitTest {};

TEST_F(FormTest, AStreamSetsTheWindowUpAndShowsItOnlyAfterOnCreate) {
    // Visible is part of the stream itself, so the form is shown by its creation, without a call
    // to show().
    Dialog d({prop("Caption", "Новая игра"), ident("BorderStyle", "bsDialog"), prop("ClientWidth", 344),
              prop("ClientHeight", 102), flag("Visible", true)});
    EXPECT_EQ(d.takeLog(), (Log{"create", "show"}));
    EXPECT_TRUE(d.visible());
    EXPECT_TRUE(d.widget()->isVisible());
    EXPECT_EQ(d.widget()->windowTitle(), "Новая игра");
    EXPECT_EQ(d.clientWidth(), 344);
    EXPECT_EQ(d.clientHeight(), 102);
    // The container holds the client area, so its size is 344x102 whatever the frame adds outside
    // it.
    EXPECT_EQ(d.containerWidget()->size(), QSize(344, 102));
    // A dialog frame keeps its size.
    EXPECT_EQ(d.widget()->minimumSize(), d.widget()->maximumSize());
}

// A form that was never shown must already have its layout, since code may measure it or place
// things in it before the first show.
TEST_F(FormTest, AHiddenFormAlreadyHasItsClientArea) {
    Dialog d({prop("ClientWidth", 372), prop("ClientHeight", 281), ident("BorderStyle", "bsNone")});
    EXPECT_FALSE(d.widget()->isVisible());
    EXPECT_EQ(d.containerWidget()->geometry(), QRect(0, 0, 372, 281));
    EXPECT_EQ(QSize(d.width(), d.height()), QSize(372, 281)); // no frame
}

TEST_F(FormTest, BorderStyleAndIconsMakeTheWindowFrame) {
    // The last four fields are the expected results. fixed means that the minimum and maximum
    // sizes are equal, which leaves the user nothing to resize.
    struct Case {
        const char* style;
        QStringList icons;
        Qt::WindowType type;
        bool close, minimize, maximize, fixed;
    };
    const Case cases[] = {
        {"bsSingle", {"biSystemMenu", "biMinimize"}, Qt::Window, true, true, false, true}, // the main window
        {"bsDialog", {}, Qt::Dialog, false, false, false, true}, // the confirmations
        {"bsDialog", {"biSystemMenu"}, Qt::Dialog, true, false, false, true},
        {"bsToolWindow", {"biSystemMenu"}, Qt::Tool, true, false, false, true}, // the About box
        {"bsSizeable", {"biSystemMenu", "biMinimize", "biMaximize"}, Qt::Window, true, true, true, false},
    };
    for (const Case& c : cases) {
        Dialog d({ident("BorderStyle", c.style), set("BorderIcons", c.icons), prop("ClientWidth", 100),
                  prop("ClientHeight", 50)});
        const Qt::WindowFlags f = d.widget()->windowFlags();
        // Names the style and its icons in a failure message, since bsDialog occurs twice in the
        // table and the style alone would not tell the rows apart.
        const auto what = std::string(c.style) + " " + c.icons.join(',').toStdString();
        // The window type shares one value with the hint bits, so it is masked out first. It is
        // compared as a whole because Qt::Dialog and Qt::Tool contain the bit of Qt::Window, and
        // testing for that bit would match them too.
        EXPECT_EQ(f & Qt::WindowType_Mask, c.type) << what;
        EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), c.close) << what;
        EXPECT_EQ(bool(f & Qt::WindowMinimizeButtonHint), c.minimize) << what;
        EXPECT_EQ(bool(f & Qt::WindowMaximizeButtonHint), c.maximize) << what;
        EXPECT_EQ(d.widget()->minimumSize() == d.widget()->maximumSize(), c.fixed) << what;
    }
    Dialog frameless({ident("BorderStyle", "bsNone")}); // the picture window
    EXPECT_TRUE(frameless.widget()->windowFlags() & Qt::FramelessWindowHint);
    Dialog onTop({ident("FormStyle", "fsStayOnTop")});
    EXPECT_TRUE(onTop.widget()->windowFlags() & Qt::WindowStaysOnTopHint);
}

// The second show() finds the form visible and the second hide() finds it hidden, so neither adds
// an entry: four calls leave two events.
TEST_F(FormTest, ShowAndHideRunTheirEventsOnlyOnAChange) {
    Dialog d;
    d.takeLog();
    d.show();
    d.show();
    d.hide();
    d.hide();
    EXPECT_EQ(d.takeLog(), (Log{"show", "hide"}));
    EXPECT_FALSE(d.widget()->isVisible());
}

TEST_F(FormTest, ShowModalReturnsTheResultTheAnswerLeft) {
    const tk::ModalResult results[] = {tk::ModalResult::Ok, tk::ModalResult::Cancel, tk::ModalResult::Retry,
                                       tk::ModalResult::Yes, tk::ModalResult::No};
    // One form serves all five rounds, so a result or modal state left over from one round would
    // show up in the next.
    Dialog d;
    for (tk::ModalResult r : results) {
        d.takeLog();
        // The answer is queued before showModal(), which runs it once the form is up. It captures
        // by reference, which works because it has run by the time showModal() returns within the
        // same round.
        answerModal([&](tk::Form& f) {
            EXPECT_EQ(&f, &d);
            EXPECT_TRUE(f.isModal());
            EXPECT_TRUE(f.widget()->isVisible());
            f.setModalResult(r);
        });
        EXPECT_EQ(d.showModal(), r);
        // The query between show and hide shows that setting a result does not close the form by
        // itself: OnCloseQuery is asked first.
        EXPECT_EQ(d.takeLog(), (Log{"show", "query", "hide"}));
        EXPECT_FALSE(d.isModal());
        EXPECT_FALSE(d.widget()->isVisible());
    }
}

// With an interval of 300, advancing by 1000 passes 300, 600 and 900, so three ticks are due and
// the last 100 stay short of a fourth.
TEST_F(FormTest, TimersTickWhileAModalFormIsUp) {
    Dialog d({}, {node("TTimer", "tmTick", {prop("Interval", 300), ident("OnTimer", "tmTickTimer")})});
    d.takeLog();
    answerModal([&](tk::Form& f) {
        // The time passes inside the answer and before the result is set, so the ticks must land
        // between "show" and "query".
        advance(1000);
        f.setModalResult(tk::ModalResult::Ok);
    });
    d.showModal();
    EXPECT_EQ(d.takeLog(), (Log{"show", "tick", "tick", "tick", "query", "hide"}));
}

// The Cancel of the first answer is refused, so the loop takes the second answer, whose Ok is
// accepted. The refused result must not be the one returned.
TEST_F(FormTest, ARefusedCloseKeepsTheModalLoopGoing) {
    Dialog d;
    d.refusalsLeft = 1;
    d.takeLog();
    answerModal([](tk::Form& f) { f.setModalResult(tk::ModalResult::Cancel); });
    answerModal([](tk::Form& f) { f.setModalResult(tk::ModalResult::Ok); });
    EXPECT_EQ(d.showModal(), tk::ModalResult::Ok);
    // Two queries but a single show and hide: the form stays up between the refusal and the next
    // answer.
    EXPECT_EQ(d.takeLog(), (Log{"show", "query", "query", "hide"}));
}

// The program's own modal loops, each left by an event already queued.
class ProgramLoopTest : public FormTest {
protected:
    // The base sets up first, so the headless setting made here is the one that holds. With it
    // off, showModal() runs a real event loop instead of taking queued answers, and a test must
    // queue the event that ends the loop.
    void SetUp() override {
        FormTest::SetUp();
        tk::Application::instance().setHeadless(false);
        // Only a broken loop ever gets here.
        QTimer::singleShot(10000, &guard, [] {
            // The failure is recorded before terminate() makes the stuck loops return, so the run
            // goes on to the next test instead of hanging.
            ADD_FAILURE() << "a modal loop never ended";
            tk::Application::instance().terminate();
        });
    }
    // The context object of the timer above. It dies with the fixture, and Qt then drops the
    // pending shot, so it cannot fire during a later test.
    QObject guard;
};

// The queued Yes leads to query 1, which refuses and queues No; that leads to query 2, which
// accepts. showModal() must return No, the result that was let through.
TEST_F(ProgramLoopTest, ShowModalRunsTheEventLoopUntilTheResultIsSet) {
    Dialog d;
    int queries = 0;
    // Assigning onCloseQuery replaces the FormCloseQuery handler wired by the stream, which is why
    // the log checked below has no "query" entry.
    d.onCloseQuery = [&](tk::Component*, bool& canClose) {
        // The counter goes up before the comparison: the first query sees 1 > 1 and refuses, the
        // second sees 2 > 1 and accepts.
        canClose = ++queries > 1;
        if (!canClose) // the player tries again
            QTimer::singleShot(0, [&] { d.setModalResult(tk::ModalResult::No); });
    };
    d.takeLog();
    // Queued beforehand because showModal() blocks this function; the event is delivered by the
    // loop it runs.
    QTimer::singleShot(0, [&] { d.setModalResult(tk::ModalResult::Yes); });
    EXPECT_EQ(d.showModal(), tk::ModalResult::No);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(d.takeLog(), (Log{"show", "hide"}));
    // The depth must be back at zero, or the application would go on believing that a modal form
    // is up.
    EXPECT_EQ(tk::Application::instance().modalDepth(), 0);
}

// The outer loop delivers the first event, which opens the inner form. The inner loop delivers
// terminate(), so both loops are running at that moment and both must return Cancel, the inner one
// first.
TEST_F(ProgramLoopTest, TerminateEndsEveryModalLoop) {
    Dialog outer, inner;
    tk::ModalResult innerResult = tk::ModalResult::None;
    QTimer::singleShot(0, [&] {
        // Has to be queued before inner.showModal(), which does not return until the program is
        // terminating.
        QTimer::singleShot(0, [] { tk::Application::instance().terminate(); });
        innerResult = inner.showModal();
    });
    EXPECT_EQ(outer.showModal(), tk::ModalResult::Cancel);
    EXPECT_EQ(innerResult, tk::ModalResult::Cancel);
    EXPECT_FALSE(outer.widget()->isVisible());
}

// showMessage() blocks in a loop of its own, so the depth is read and the box closed from an event
// queued before the call. The message must be recorded even though a real box is shown.
TEST_F(ProgramLoopTest, AMessageBoxIsModalAndRecorded) {
    tk::Application::instance().setTitle("Крушилон");
    int depthInside = 0;
    QTimer::singleShot(0, [&] {
        depthInside = tk::Application::instance().modalDepth();
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    tk::Application::instance().showMessage("Тогда играйте!");
    EXPECT_EQ(depthInside, 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].caption, "Крушилон");
}

// Answers are used up in the order in which modal forms ask for one: settings is closed by its
// close box, its query opens confirm, which takes the second answer, and after the refusal
// settings takes the third.
TEST_F(FormTest, ARefusedCloseMayAskInANestedModalFormAnsweredInTurn) {
    Dialog settings, confirm;
    std::vector<QString> steps;
    settings.onCloseQuery = [&](tk::Component*, bool& canClose) {
        // The close box leaves Cancel as the result, so the first query refuses and asks. The
        // third answer sets Ok, which passes without asking, and so "stay" is recorded once.
        canClose = settings.modalResult() == tk::ModalResult::Ok;
        if (!canClose)
            steps.push_back(confirm.showModal() == tk::ModalResult::No ? "stay" : "leave");
    };
    answerModal([&](tk::Form& f) {
        steps.push_back("close box on " + f.name());
        f.widget()->close();
    });
    answerModal([&](tk::Form& f) {
        // Both forms are called fmDialog, so only the address tells which of them is being
        // answered.
        EXPECT_EQ(&f, &confirm);
        f.setModalResult(tk::ModalResult::No);
    });
    answerModal([&](tk::Form& f) {
        EXPECT_EQ(&f, &settings);
        EXPECT_TRUE(f.widget()->isVisible());
        f.setModalResult(tk::ModalResult::Ok);
    });
    EXPECT_EQ(settings.showModal(), tk::ModalResult::Ok);
    EXPECT_EQ(steps, (std::vector<QString>{"close box on fmDialog", "stay"}));
}

TEST_F(FormTest, ClosingAModalFormMeansCancel) {
    Dialog d;
    const std::function<void(tk::Form&)> closes[] = {
        [](tk::Form& f) { f.close(); }, [](tk::Form& f) { f.widget()->close(); }, // the close box
    };
    // The same form goes through both ways of closing, so it must also be fit to be shown again
    // after the first.
    for (const auto& close : closes) {
        answerModal(close);
        EXPECT_EQ(d.showModal(), tk::ModalResult::Cancel);
    }
}

// The empty log shows that the form was neither shown nor asked: the check for termination comes
// before any event.
TEST_F(FormTest, ShowModalReturnsAtOnceWhileTerminating) {
    Dialog d;
    d.takeLog();
    tk::Application::instance().terminate();
    EXPECT_EQ(d.showModal(), tk::ModalResult::Cancel); // no answer queued: never asked
    EXPECT_TRUE(d.takeLog().empty());
}

// The answer sets no result, yet this is no HeadlessError as in the next test, because termination
// ends the loop with Cancel.
TEST_F(FormTest, TerminatingInsideAModalFormEndsIt) {
    Dialog d;
    answerModal([](tk::Form&) { tk::Application::instance().terminate(); });
    EXPECT_EQ(d.showModal(), tk::ModalResult::Cancel);
    EXPECT_FALSE(d.widget()->isVisible());
}

// Without a real event loop nothing more could happen to such a form, so showModal() throws
// instead of waiting. The modal state must be undone on the way out.
TEST_F(FormTest, AModalFormLeftWithoutAResultFailsTheTest) {
    Dialog d;
    answerModal([](tk::Form&) {});
    EXPECT_THROW(d.showModal(), tk::HeadlessError);
    EXPECT_FALSE(d.isModal());
    EXPECT_THROW(d.showModal(), tk::HeadlessError); // nobody answers
}

// Allowed, the close logs "query" and "hide" and the form disappears; refused, it logs just
// "query" and the form stays visible.
TEST_F(FormTest, ClosingAModelessFormAsksFirst) {
    for (bool allow : {true, false}) {
        Dialog d;
        d.allowClose = allow;
        d.show();
        d.takeLog();
        d.close();
        EXPECT_EQ(d.takeLog(), (allow ? Log{"query", "hide"} : Log{"query"}));
        EXPECT_EQ(d.visible(), !allow);
    }
}

// While the form is disabled the request must not even reach OnCloseQuery. The same request after
// enabling it again shows that it was dropped because of that state.
TEST_F(FormTest, ADisabledFormDropsTheCloseRequestOfTheWindowSystem) {
    Dialog d;
    d.show();
    d.setEnabled(false);
    d.takeLog();
    d.widget()->close();
    EXPECT_TRUE(d.takeLog().empty());
    EXPECT_TRUE(d.widget()->isVisible());
    d.setEnabled(true);
    d.widget()->close();
    EXPECT_EQ(d.takeLog(), (Log{"query", "hide"}));
}

// The refusal is tried first, since termination would stay set: a main form that remains open must
// not end the program.
TEST_F(FormTest, ClosingTheMainFormEndsTheProgram) {
    Dialog main;
    tk::Application::instance().setMainForm(&main);
    main.show();
    main.allowClose = false;
    main.widget()->close();
    EXPECT_FALSE(tk::Application::instance().terminating());
    main.allowClose = true;
    main.widget()->close();
    EXPECT_TRUE(tk::Application::instance().terminating());
}

TEST_F(FormTest, ReleaseDestroysTheFormAfterTheQueuedEvents) {
    bool destroyed = false;
    // The application takes ownership and hands back a reference to the base class. The cast holds
    // because the object was made as a Dialog in this very call.
    auto& d = static_cast<Dialog&>(tk::Application::instance().adoptForm(std::make_unique<Dialog>()));
    d.destroyed = &destroyed;
    d.show();
    // Hides the form at once but leaves the object alive until the events are processed, so code
    // still running in one of its handlers can finish.
    d.release();
    d.release(); // once is enough
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(d.widget()->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(destroyed);
}

// The application destroys only what it owns: a form held elsewhere, or on
// the stack, would otherwise be destroyed twice.
TEST_F(FormTest, ReleaseLeavesAFormTheApplicationDoesNotOwnToItsOwner) {
    bool destroyed = false;
    auto d = std::make_unique<Dialog>();
    d->destroyed = &destroyed;
    d->show();
    d->release();
    EXPECT_FALSE(d->widget()->isVisible());
    QCoreApplication::processEvents();
    // Both ways to a deferred destruction are tried, the event queue and the direct call. The form
    // has to survive them, since d still owns it and reset() destroys it below.
    tk::Application::instance().destroyReleased();
    EXPECT_FALSE(destroyed);
    d.reset();
    EXPECT_TRUE(destroyed);
}

TEST_F(FormTest, TheMinimizeEventComesFromTheMainWindowOnly) {
    // The handler is named by a child component rather than by the form. It sits on main, so the
    // entry lands in main's log.
    const auto events = node("TApplicationEvents", "ApplicationEvents1", {ident("OnMinimize", "Minimized")});
    Dialog main({}, {events});
    Dialog other;
    tk::Application::instance().setMainForm(&main);
    main.show();
    other.show();
    main.takeLog();
    // The other window goes first, while main's log is empty, so an event raised for the wrong
    // window could not be mistaken for the right one.
    other.widget()->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(main.takeLog().empty());
    main.widget()->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(main.takeLog(), Log{"minimized"});
}

TEST_F(FormTest, PositionCentresOnTheScreenOrTheMainForm) {
    // A fixed screen size keeps the arithmetic independent of the machine the tests run on.
    tk::Screen::instance().overrideSize(800, 600);
    Dialog main({prop("ClientWidth", 400), prop("ClientHeight", 300), prop("Left", 10), prop("Top", 20)});
    tk::Application::instance().setMainForm(&main);
    main.show();
    Dialog onScreen(
        {ident("Position", "poScreenCenter"), prop("ClientWidth", 201), prop("ClientHeight", 101)});
    onScreen.show();
    // Position counts the outer size, frame included, and halves in whole pixels: an outer width
    // of 201 would give (800 - 201) / 2 = 299.
    EXPECT_EQ(QPoint(onScreen.left(), onScreen.top()),
              QPoint((800 - onScreen.width()) / 2, (600 - onScreen.height()) / 2));
    Dialog overMain(
        {ident("Position", "poMainFormCenter"), prop("ClientWidth", 100), prop("ClientHeight", 50)});
    overMain.show();
    // Centred over the main form's rectangle rather than the screen. If the frames added nothing,
    // left would be 10 + (400 - 100) / 2 = 160 and top 20 + (300 - 50) / 2 = 145.
    EXPECT_EQ(QPoint(overMain.left(), overMain.top()),
              QPoint(main.left() + (main.width() - overMain.width()) / 2,
                     main.top() + (main.height() - overMain.height()) / 2));
}

TEST_F(FormTest, MovingAFormByItsOuterBoundsKeepsItsClientArea) {
    tk::Screen::instance().overrideSize(800, 600);
    Dialog main({prop("ClientWidth", 770), prop("ClientHeight", 526), ident("BorderStyle", "bsSingle")});
    // width() and height() are outer sizes. Without a frame this would give left (800 - 770) / 2 =
    // 15 and top (600 - 526) / 2 - 13 = 24.
    const int left = (tk::Screen::instance().width() - main.width()) / 2;
    const int top = (tk::Screen::instance().height() - main.height()) / 2 - 13;
    // The position is set while the form is hidden, so showing it must neither move it nor take
    // the frame out of its client area.
    main.setLeft(left);
    main.setTop(top);
    main.show();
    EXPECT_EQ(QPoint(main.left(), main.top()), QPoint(left, top));
    EXPECT_EQ(QSize(main.clientWidth(), main.clientHeight()), QSize(770, 526));
    EXPECT_EQ(main.containerWidget()->size(), QSize(770, 526));
}

TEST_F(FormTest, AnErrorDuringStartUpEndsTheProgramWithAStatus) {
    auto& app = tk::Application::instance();
    app.setTitle("Крушилон");
    // run() catches what the start-up function throws, reports it in one error box and returns 1.
    // The text thrown has no full stop; the one expected below is added for the box.
    EXPECT_EQ(app.run([] { throw tk::stream::StreamError("TFMSOUND: cannot open Snd\\Signos.wav"); }), 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], (tk::ShownMessage{"TFMSOUND: cannot open Snd\\Signos.wav.", "Крушилон",
                                               tk::MessageIcon::Error}));
}

// The error comes from a handler inside a modal loop. It is reported there and does not unwind
// through showModal(); the program starts terminating, the loop returns, start-up runs to its end
// and run() still gives 1.
TEST_F(FormTest, AHandlerErrorDuringStartUpEndsTheProgramAfterItsBox) {
    auto& app = tk::Application::instance();
    bool afterModal = false;
    const int status = app.run([&] {
        Dialog settings({},
                        {node("TTimer", "tmTick", {prop("Interval", 300), ident("OnTimer", "tmTickTimer")})});
        settings.get<tk::Timer>("tmTick").onTimer = [](tk::Component*) {
            throw std::runtime_error("Out of memory");
        };
        // Exactly one interval, so the handler throws once and there is one box. No result is set:
        // it is termination that ends the form.
        answerModal([&](tk::Form&) { advance(300); });
        settings.showModal();
        afterModal = true;
    });
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(afterModal); // the modal loop returned at once
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "Out of memory.");
    EXPECT_TRUE(app.terminating());
}

// Terminating is not an error in itself: with nothing thrown, the same path gives status 0 and no
// box.
TEST_F(FormTest, AFinishedStartUpEndsWithStatusZeroOnTerminate) {
    auto& app = tk::Application::instance();
    EXPECT_EQ(app.run([&] { app.terminate(); }), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(FormTest, MessagesAreRecordedWithTheTitle) {
    auto& app = tk::Application::instance();
    app.setTitle("Крушилон");
    std::vector<QString> answered;
    // The answerer is called with each message shown, here to check that it receives the same text
    // as the record.
    app.setMessageAnswerer([&](const tk::ShownMessage& m) { answered.push_back(m.text); });
    app.showMessage("Тогда играйте!");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], (tk::ShownMessage{"Тогда играйте!", "Крушилон", tk::MessageIcon::None}));
    EXPECT_EQ(answered, std::vector<QString>{"Тогда играйте!"});
}

// Names are matched without regard to case, and the form finds itself by its own name. find()
// gives null for an unknown name, whereas get() throws when the component is of another kind and
// handler() when no handler has that name.
TEST_F(FormTest, ComponentsAreFoundByNameOfTheRightKind) {
    Dialog d({}, {node("TTimer", "tmTick", {prop("Interval", 300)})});
    EXPECT_EQ(d.find("tmtick"), &d.get<tk::Timer>("tmTick"));
    EXPECT_EQ(d.find("fmDialog"), &d);
    EXPECT_EQ(d.find("tmNone"), nullptr);
    EXPECT_THROW(d.get<tk::Form>("tmTick"), std::logic_error);
    EXPECT_THROW(d.handler("NoSuchHandler"), tk::PropertyError);
}

TEST_F(FormTest, EveryWindowCarriesTheProgramIcon) {
    Dialog d;
    EXPECT_FALSE(d.widget()->windowIcon().isNull());
    // Equal cache keys mean that the window uses the application's very icon, not just some icon
    // that is not empty.
    EXPECT_EQ(d.widget()->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

TEST_F(FormTest, HelpOpensAtTheTopicOrTheContents) {
    auto& help = tk::Help::instance();
    // The help object is shared by the whole program, so requests recorded earlier have to go
    // before the list is compared.
    help.clearRequests();
    help.setFile(QStringLiteral(KRSHLN_SOURCE_DIR) + "/Hlp/Krshhelp.hlp");
    help.showContext(50);
    ASSERT_NE(help.viewer(), nullptr);
    // In a window this small the topic lies below the first screenful. Were everything to fit, the
    // scroll bar would stay at 0 and could not tell the topic from the contents.
    help.viewer()->resize(400, 150);
    help.showContext(50);
    // Read before showContents(), which scrolls the same viewer back to the top.
    const int atTopic = help.viewer()->verticalScrollBar()->value();
    help.showContents();
    EXPECT_GT(atTopic, 0);
    EXPECT_EQ(help.viewer()->verticalScrollBar()->value(), 0);
    // The contents are recorded as context 0, and asking for a topic twice leaves two entries.
    EXPECT_EQ(help.requests(),
              (std::vector<tk::HelpRequest>{{help.file(), 50}, {help.file(), 50}, {help.file(), 0}}));

    help.closeViewer();
    EXPECT_EQ(help.viewer(), nullptr);

    // A missing file is named in a message box; no viewer opens.
    help.setFile("Hlp\\NoSuchHelp.hlp");
    help.showContents();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].text.startsWith("Не удаётся открыть файл справки"));
    EXPECT_TRUE(messages()[0].text.contains("NoSuchHelp.hlp"));
    EXPECT_EQ(help.viewer(), nullptr);
}

TEST_F(FormTest, ExeDirIsTheCanonicalProgramFolder) {
    const QString dir = tk::Application::instance().exeDir();
    // A canonical path has its symbolic links resolved and carries no closing slash, so whoever
    // appends a file name must add the separator.
    EXPECT_EQ(dir, QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
    EXPECT_FALSE(dir.endsWith('/'));
}

} // namespace
