// SPDX-License-Identifier: GPL-3.0-or-later
// The outcome dialogs, the confirmations, the About box and the picture
// window as their streams build them: frames, places, texts that fit, the
// buttons' keys and results, the pictures and the lose dialog's player.
#include "flow/AbUnit.h"
#include "flow/ExUnit.h"
#include "flow/LoseUnit.h"
#include "flow/NewUnit.h"
#include "flow/NwGmUnit.h"
#include "flow/PicUnit.h"
#include "tests/support/toolkit_fixture.h"
#include "toolkit/audio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>

#include <memory>

using namespace tktest;

namespace {

// Builds each form and compares it with expected values written out by hand. The formCases() table
// drives the tests that treat the forms alike, while the others go through the fixture's load() to
// get a concrete form type and reach its members. Either way a form is constructed first and
// filled by create() with its resource name, so nothing can be checked before that call. Tests
// that run a form modally hand answerModal their closing action before they call showModal. The
// fixture keeps a silent audio output current while the forms live.
struct FormCase {
    const char* resource;
    // Makes a new form on each call, owned by the caller, so tests share no form state although
    // the table itself is static.
    std::function<std::unique_ptr<tk::Form>()> make;
    // Null leaves the caption unchecked, as for the picture window; otherwise UTF-8 text.
    const char* caption;
    tk::BorderStyle border;
    tk::FormPosition position;
    bool stayOnTop;
};

// The lambda's unique_ptr<F> converts to unique_ptr<tk::Form> on return, so forms of different
// types fit one table. The form is then deleted through its base.
template <class F> std::function<std::unique_ptr<tk::Form>()> maker() {
    return [] { return std::make_unique<F>(); };
}

const std::vector<FormCase>& formCases() {
    // Filled on the first call, from inside a test. It holds only factories, so no form exists
    // before the fixture has set the toolkit up.
    static const std::vector<FormCase> cases = {
        {"TFMWINNER", maker<TfmWinner>(), "Вы выиграли !", tk::BorderStyle::Dialog,
         tk::FormPosition::MainFormCenter, false},
        {"TFMLOSER", maker<TfmLoser>(), "Вы проиграли", tk::BorderStyle::Dialog,
         tk::FormPosition::MainFormCenter, false},
        {"TFMNEWGM", maker<TfmNewGm>(), "Новая игра", tk::BorderStyle::Dialog,
         tk::FormPosition::MainFormCenter, false},
        {"TFMEXIT", maker<TfmExit>(), "Выход из программы", tk::BorderStyle::Dialog,
         tk::FormPosition::MainFormCenter, false},
        {"TFMABOUT", maker<TfmAbout>(), "О программе", tk::BorderStyle::ToolWindow,
         tk::FormPosition::ScreenCenter, true},
        {"TFMPICTURA", maker<TfmPictura>(), nullptr, tk::BorderStyle::None, tk::FormPosition::MainFormCenter,
         false},
    };
    return cases;
}

class DialogFormTest : public ToolkitTest {
protected:
    // The silent output has to be current before a test makes a form, because the lose dialog
    // opens its sound while it is being created.
    void SetUp() override {
        ToolkitTest::SetUp();
        tk::audio::Output::setCurrent(&silent);
    }
    // The pointer is cleared last, so the base teardown still finds an output. Without the reset
    // it would dangle, since the output is a member and dies with the fixture.
    void TearDown() override {
        ToolkitTest::TearDown();
        tk::audio::Output::setCurrent(nullptr);
    }
    // Keeps the concrete type, so that tests can use members such as bbYes. The caller owns the
    // form, which as a local of the test body is gone before TearDown runs.
    template <class F> std::unique_ptr<F> load(const QString& resource) {
        auto form = std::make_unique<F>();
        form->create(resource);
        return form;
    }
    tk::audio::SilentOutput silent;
};

// The right edge of the frame that holds a control, or the client width.
int enclosingRight(const tk::Form& form, const tk::Control& c) {
    for (const auto* child : form.childControls()) {
        const auto* bevel = dynamic_cast<const tk::Bevel*>(child);
        // A bevel as wide as the window is the outer frame. It would hold nearly every control and
        // hide the inner box being looked for.
        if (!bevel || bevel->width() == form.clientWidth())
            continue;
        const QRect frame(bevel->left(), bevel->top(), bevel->width(), bevel->height());
        // Only the top left corner is tested. A label that runs out over the right edge of its box
        // is therefore still matched to that box, and the caller's width check can catch it.
        if (frame.contains(c.left(), c.top()))
            return bevel->left() + bevel->width();
    }
    return form.clientWidth();
}

TEST_F(DialogFormTest, EachFormHasItsFrameAndItsControlsFitInsideIt) {
    for (const auto& fc : formCases()) {
        SCOPED_TRACE(fc.resource);
        auto form = fc.make();
        form->create(fc.resource);
        if (fc.caption) {
            EXPECT_EQ(form->caption(), QString::fromUtf8(fc.caption));
        }
        EXPECT_EQ(form->borderStyle(), fc.border);
        EXPECT_EQ(form->position(), fc.position);
        EXPECT_EQ(form->stayOnTop(), fc.stayOnTop);
        EXPECT_FALSE(form->visible());
        // Outcome dialogs and confirmations offer no close box: only their buttons answer.
        if (fc.border == tk::BorderStyle::Dialog) {
            EXPECT_FALSE(form->widget()->windowFlags() & Qt::WindowCloseButtonHint);
        }
        // Texts and buttons met so far. Each new one is compared with those before it, so every
        // pair is tested once; bevels and images leave the loop earlier and never get in.
        std::vector<const tk::Control*> placed;
        for (const tk::Control* c : form->childControls()) {
            SCOPED_TRACE(c->name().toStdString());
            // Every control lies inside the window.
            EXPECT_GE(c->left(), 0);
            EXPECT_GE(c->top(), 0);
            // left + width is the first column past the control, so a control may end exactly at
            // the window's edge.
            EXPECT_LE(c->left() + c->width(), form->clientWidth());
            EXPECT_LE(c->top() + c->height(), form->clientHeight());
            // A frame round the whole window, or sunken boxes that group.
            if (auto* bevel = dynamic_cast<const tk::Bevel*>(c)) {
                const bool whole =
                    bevel->width() == form->clientWidth() && bevel->height() == form->clientHeight();
                EXPECT_EQ(bevel->shape(), whole ? tk::Bevel::Shape::Frame : tk::Bevel::Shape::Box);
                EXPECT_FALSE(bevel->raised());
                continue;
            }
            // Every text shows whole: within its frame and the window.
            if (auto* label = dynamic_cast<const tk::Label*>(c)) {
                EXPECT_FALSE(label->caption().isEmpty());
                const QFontMetrics metrics(label->font());
                // The advance is that of the caption set on a single line, measured with the
                // label's own font.
                EXPECT_GE(label->width(), metrics.horizontalAdvance(label->caption()));
                // Leaves two pixels for the frame's edge: in a box at left 10 and 100 wide, a
                // label may end at 108 at most.
                EXPECT_LE(label->left() + label->width(), enclosingRight(*form, *label) - 2);
            }
            // No text or button lies over another (a button may stand on a picture).
            if (dynamic_cast<const tk::Image*>(c))
                continue;
            // Controls that merely touch do not intersect: one at left 10 and 20 wide covers
            // columns 10 to 29, and a neighbour may start at 30.
            const QRect box(c->left(), c->top(), c->width(), c->height());
            for (const tk::Control* other : placed)
                EXPECT_FALSE(
                    box.intersects(QRect(other->left(), other->top(), other->width(), other->height())))
                    << "over " << other->name().toStdString();
            placed.push_back(c);
        }
    }
}

TEST_F(DialogFormTest, TextsAreInTheirFacesSizesAndColours) {
    struct Case {
        const char* resource;
        const char* label;
        const char* face; // the form's name of the face
        int pixels;
        QColor colour;
        bool bold;
    };
    const QColor navy(0, 0, 128), black(0, 0, 0), maroon(128, 0, 0), blue(0, 0, 255);
    const Case cases[] = {
        {"TFMWINNER", "Label1", "Times New Roman", 48, navy, false},
        {"TFMWINNER", "Label2", "Times New Roman", 32, navy, false},
        {"TFMWINNER", "Label3", "Times New Roman", 27, black, false},
        {"TFMLOSER", "Label1", "Times New Roman", 37, black, false},
        {"TFMLOSER", "Label2", "Courier New", 32, black, true},
        {"TFMLOSER", "Label3", "Times New Roman", 27, black, false},
        {"TFMNEWGM", "Label3", "Times New Roman", 16, black, false},
        {"TFMEXIT", "Label3", "Times New Roman", 16, black, false},
        {"TFMABOUT", "Label1", "Comic Sans MS", 16, navy, false},
        {"TFMABOUT", "Label3", "Comic Sans MS", 21, blue, false},
        {"TFMABOUT", "Label9", "Times New Roman", 15, maroon, false},
        {"TFMABOUT", "Label2", "Times New Roman", 16, blue, false},
    };
    // Each form is made once and kept here, as several cases look into the same one. The label
    // references below point into these forms, so the map must outlive the loop.
    std::map<QString, std::unique_ptr<tk::Form>> forms;
    for (const auto& fc : formCases()) {
        forms[fc.resource] = fc.make();
        forms[fc.resource]->create(fc.resource);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.resource) + " " + c.label);
        const auto& label = forms.at(c.resource)->get<tk::Label>(c.label);
        EXPECT_EQ(label.font().family(), tk::Control::fontFamily(c.face));
        EXPECT_EQ(label.font().pixelSize(), c.pixels);
        EXPECT_EQ(label.font().bold(), c.bold);
        EXPECT_EQ(label.fontColor(), c.colour);
        // The stand-in face is installed and draws the whole text itself,
        // Cyrillic included, rather than leaving letters to a fallback face.
        // (A face installed twice is told apart by its foundry: "URW Gothic [UKWN]".)
        EXPECT_TRUE(QFontInfo(label.font()).family().startsWith(tk::Control::fontFamily(c.face)))
            << QFontInfo(label.font()).family().toStdString();
        // A QRawFont is one physical font with no fallback merged in, so supportsCharacter answers
        // for this face alone.
        const QRawFont raw = QRawFont::fromFont(label.font());
        for (QChar ch : label.caption())
            EXPECT_TRUE(raw.supportsCharacter(ch)) << QString(ch).toStdString();
    }
}

TEST_F(DialogFormTest, AnswerButtonsCarryTheirMarksKeysAndResults) {
    auto winner = load<TfmWinner>("TFMWINNER");
    auto loser = load<TfmLoser>("TFMLOSER");
    auto newGm = load<TfmNewGm>("TFMNEWGM");
    auto exit = load<TfmExit>("TFMEXIT");
    // The pointers are borrowed from the four forms above, which must stay alive through the loop.
    // A null dunno marks a form with two answers only.
    struct Set {
        const char* form;
        tk::BitBtn *yes, *no, *dunno;
    };
    const Set sets[] = {{"fmWinner", winner->bbYes, winner->bbNo, winner->bbDunno},
                        {"fmLoser", loser->bbYes, loser->bbNo, loser->bbDunno},
                        {"fmNewGm", newGm->bbYes, newGm->bbNo, nullptr},
                        {"fmExit", exit->bbYes, exit->bbNo, nullptr}};
    for (const auto& s : sets) {
        SCOPED_TRACE(s.form);
        EXPECT_EQ(s.yes->kind(), tk::BitBtn::Kind::Yes);
        // Default is the button Enter presses and cancel the one Esc presses, so the two marks
        // must sit on different buttons.
        EXPECT_TRUE(s.yes->isDefault());
        EXPECT_FALSE(s.yes->isCancel());
        EXPECT_EQ(s.yes->modalResult(), tk::ModalResult::Yes);
        EXPECT_EQ(s.no->kind(), tk::BitBtn::Kind::No);
        EXPECT_TRUE(s.no->isCancel());
        EXPECT_FALSE(s.no->isDefault());
        EXPECT_EQ(s.no->modalResult(), tk::ModalResult::No);
        EXPECT_FALSE(s.yes->icon().isNull());
        EXPECT_FALSE(s.no->icon().isNull());
        if (s.dunno) {
            // The question mark with its greyed twin, neither default nor cancel.
            EXPECT_EQ(s.dunno->kind(), tk::BitBtn::Kind::Custom);
            EXPECT_EQ(s.dunno->numGlyphs(), 2);
            // value(0) gives an invalid size when the icon has none, so a missing icon fails the
            // comparison instead of reading past the list.
            EXPECT_EQ(s.dunno->icon().availableSizes().value(0), QSize(18, 18));
            EXPECT_FALSE(s.dunno->isDefault() || s.dunno->isCancel());
            EXPECT_EQ(s.dunno->modalResult(), tk::ModalResult::None);
        }
    }
}

TEST_F(DialogFormTest, AboutBoxShowsItsPicturesAndLinkAndClosesOnItsButton) {
    auto about = load<TfmAbout>("TFMABOUT");
    EXPECT_EQ(about->Image1->pictureClass(), "TBitmap");
    EXPECT_EQ(about->Image1->picture().size(), QSize(150, 199));
    for (tk::Image* icon : {about->Image2, about->ProgramIcon}) {
        EXPECT_EQ(icon->pictureClass(), "TIcon");
        EXPECT_EQ(icon->picture().size(), QSize(32, 32));
    }
    EXPECT_EQ(about->Label2->cursor(), tk::kHandCursorSlot);
    EXPECT_EQ(about->Label2->hint(), "Просмотр");
    EXPECT_TRUE(about->Label2->showHint());
    EXPECT_TRUE(about->Label2->font().underline());
    // The link ends the fourth line of the dedication: right after it, on its baseline.
    auto& line4 = about->get<tk::Label>("Label7");
    EXPECT_LE(line4.left() + line4.width(), about->Label2->left());
    EXPECT_EQ(line4.top(), about->Label2->top());
    EXPECT_TRUE(about->Button1->isDefault());
    EXPECT_EQ(about->Button1->modalResult(), tk::ModalResult::Ok);

    // "Играть !", Enter and Esc all close it.
    const std::function<void()> closers[] = {
        [&] { about->Button1->click(); },
        [&] { tktest::pressKey(Qt::Key_Return, Qt::NoModifier, about->widget()); },
        [&] { tktest::pressKey(Qt::Key_Escape, Qt::NoModifier, about->widget()); },
    };
    // One form is shown three times, so this also checks that closing leaves it fit to be shown
    // again.
    for (const auto& close : closers) {
        // Set up beforehand because showModal does not return until the form is closed; the closer
        // runs while it waits.
        answerModal([&](tk::Form& f) {
            EXPECT_EQ(&f, about.get());
            close();
        });
        EXPECT_EQ(about->showModal(), tk::ModalResult::Ok);
        EXPECT_FALSE(about->visible());
    }
}

TEST_F(DialogFormTest, PictureWindowShowsTheSketchAndClosesOnItsCross) {
    auto pictura = load<TfmPictura>("TFMPICTURA");
    EXPECT_EQ(pictura->Image1->pictureClass(), "TBitmap");
    EXPECT_EQ(pictura->Image1->picture().size(), QSize(372, 281));
    // No frame: the window is the picture.
    EXPECT_EQ(QSize(pictura->width(), pictura->height()), QSize(372, 281));
    EXPECT_TRUE(pictura->BitBtn1->isCancel());
    // Tab does not stop at the cross, though Esc still reaches it as the cancel button.
    EXPECT_FALSE(pictura->BitBtn1->tabStop());
    EXPECT_EQ(pictura->BitBtn1->caption(), "");
    EXPECT_EQ(pictura->BitBtn1->icon().availableSizes().value(0), QSize(18, 18));

    answerModal([&](tk::Form&) { pictura->BitBtn1->click(); });
    EXPECT_EQ(pictura->showModal(), tk::ModalResult::Cancel);
    EXPECT_FALSE(pictura->visible());
}

TEST_F(DialogFormTest, LoseDialogsPlayerOpensItsSoundWhenTheDialogIsMade) {
    auto loser = load<TfmLoser>("TFMLOSER");
    // An assertion that ends the test, since the path, length and mode below mean nothing for a
    // player that is not open.
    ASSERT_TRUE(loser->mpMeep->isOpen());
    // Only the file and its folder are compared, so the test does not depend on where the
    // program's tree lies. Letter case counts.
    EXPECT_EQ(QFileInfo(loser->mpMeep->openPath()).fileName(), "meepmeep.WAV");
    EXPECT_EQ(QFileInfo(loser->mpMeep->openPath()).dir().dirName(), "Snd");
    EXPECT_GT(loser->mpMeep->length(), 0);
    EXPECT_EQ(loser->mpMeep->mode(), tk::MediaMode::Stopped);
    EXPECT_TRUE(loser->mpMeep->autoRewind());
}

// Shown on the screen, every text of every form is painted inside its own
// control (nothing spills over a neighbour or is cut at a frame). The
// pictures land in shots/ beside the tests for a look by eye.
TEST_F(DialogFormTest, ShownFormsPaintEveryTextInsideItsLabel) {
    // Relative to the working directory; a folder left by an earlier run is no error.
    QDir().mkpath("shots");
    for (const auto& fc : formCases()) {
        SCOPED_TRACE(fc.resource);
        auto form = fc.make();
        form->create(fc.resource);
        form->show();
        // Lets the pending show, layout and paint events run before the picture is taken.
        QCoreApplication::processEvents();
        // Grabs the client area alone, so its origin is the one the labels' places are counted
        // from.
        const QImage shot = form->containerWidget()->grab().toImage();
        ASSERT_EQ(shot.size(), QSize(form->clientWidth(), form->clientHeight()) * shot.devicePixelRatio());
        // The result is not checked: a picture that cannot be written does not fail the test.
        shot.save(QStringLiteral("shots/%1.png").arg(fc.resource));
        for (const auto* child : form->childControls()) {
            const auto* label = dynamic_cast<const tk::Label*>(child);
            if (!label)
                continue;
            SCOPED_TRACE(label->name().toStdString());
            const QRect box(label->left(), label->top(), label->width(), label->height());
            // Only pixels of exactly this colour count as ink. Smoothed glyph edges are blends
            // with the background and are missed, both inside the label and beside it.
            const QRgb ink = label->fontColor().rgb();
            int inside = 0;
            // QRect's bottom() and right() are the last row and column inside, hence <=: top 10
            // and height 20 give rows 10 to 29.
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (shot.pixel(x, y) == ink)
                        ++inside;
            // Asks for more than one full ink pixel per character: a caption of 12 needs at least
            // 13.
            EXPECT_GT(inside, label->caption().size()) << "the text is not painted";
            // The column just right of the label shows no ink of it.
            for (int y = box.top(); y <= box.bottom(); ++y)
                EXPECT_NE(shot.pixel(box.right() + 1, y), ink) << "ink beyond the label at row " << y;
        }
        form->hide();
    }
}

} // namespace
