// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: title, termination, message boxes, the handler
// guard, the main form and the hooks through which tests answer every modal
// window without blocking.

#include "toolkit/component.h"

#include <QString>

class QWidget;

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tk {

class Form;

enum class MessageIcon { None, Information, Warning, Error };

struct ShownMessage {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    bool operator==(const ShownMessage&) const = default;
};

// A headless run that went wrong (a modal form nobody answered): it passes
// through the handler guard instead of being shown as a game error.
class HeadlessError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Application {
public:
    static Application& instance();

    // Gives the program its look once the display is open: menus and message
    // boxes in the forms' system font, the game's style, the program's icon.
    // The first form asks for it; later calls do nothing.
    void applyLook();

    QString title() const;
    void setTitle(const QString& title);

    // The program ends once the handler running now has returned: the event
    // loop stops, and ShowModal returns at once from then on. A non-zero
    // status reports a refusal or a failure to whoever started the program.
    void terminate(int exitStatus = 0);
    int exitStatus() const;
    bool terminating() const;

    // Runs the start-up (creating the forms), then the event loop until
    // terminate(). Returns the program's exit status: non-zero when an
    // exception ended the start-up.
    int run(const std::function<void()>& startup);
    bool startingUp() const;

    // Creates a form the application owns and, for the first one, makes it
    // the main form and shows it right after its OnCreate. Does nothing while
    // the application is terminating.
    template <class F> void createForm(F*& ref, const QString& resource) {
        if (terminating())
            return;
        auto form = std::make_unique<F>();
        ref = form.get();
        createOwnedForm(std::move(form), resource);
    }
    // Takes a form made and loaded elsewhere into the application's care, as
    // if createForm had made it (it does not become the main form).
    Form& adoptForm(std::unique_ptr<Form> form);
    Form* mainForm() const;
    void setMainForm(Form* form);
    // A form going away stops being the main form.
    void forgetForm(Form* form);
    // Keys, clicks and menus reach the main window only while it is enabled
    // and no modal form or message box is up.
    bool mainWindowTakesInput() const;

    // A modal box with one OK button, captioned with the title.
    void showMessage(const QString& text);
    void messageBox(const QString& text, MessageIcon icon);
    // Every message shown since the last clearMessages().
    const std::vector<ShownMessage>& messages() const;
    void clearMessages();

    // Runs a handler the toolkit invokes from an event (tick, key, click by
    // the player). An exception leaving it is shown with an error icon and
    // the rest of the handler is skipped; during start-up the program then
    // ends with a non-zero status. Returns false when an exception was shown.
    bool guard(const std::function<void()>& handler);

    // The folder the game's sound and help files are in, no trailing separator:
    // the program's own folder (symbolic links resolved) or, for an installed
    // copy, its shared data folder (see gameFilesDir in toolkit/paths.h).
    QString exeDir() const;

    // TApplicationEvents.OnMinimize; each subscriber is removed with its token.
    using Subscription = std::shared_ptr<void>;
    [[nodiscard]] Subscription onMinimize(std::function<void()> handler);
    // The main window was minimized by the player or the window system.
    void notifyMinimized();
    // TApplicationEvents.OnDeactivate: the program lost the keyboard to
    // another one (none of its windows is active any more).
    [[nodiscard]] Subscription onDeactivate(std::function<void()> handler);
    void notifyDeactivated();

    // The device pixel ratio the forms' pictures are shown for: that of the
    // main window's screen (of the primary screen before there is one), 1
    // until a screen asks for more.
    double pictureRatio();
    // Shows every form's pictures drawn for `ratio` (Form::showPicturesFor),
    // then runs the subscribers of onPictureRatio. Nothing when it is the
    // ratio already shown.
    void setPictureRatio(double ratio);
    [[nodiscard]] Subscription onPictureRatio(std::function<void()> handler);
    // Every form alive, in the order they were made.
    const std::vector<Form*>& forms() const;
    void formMade(Form* form);

    // Modal windows nest; the main window is blocked while any is up.
    int modalDepth() const;
    // Runs the event loop (timers keep ticking) until done() holds or the
    // application terminates; wakeModalLoops() makes it look again.
    void runModalLoop(const std::function<bool()>& done);
    void wakeModalLoops();
    struct ModalScope {
        ModalScope();
        ~ModalScope();
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;
    };

    // --- Headless running (tests, soak runs): no modal loop ever blocks. It
    // is on by default on the offscreen platform.
    // ShowModal calls the answerer with the shown form; it may advance the
    // virtual clock, press keys, click buttons and set the modal result. A
    // message box is recorded, then handed to the message answerer if any.
    using ModalAnswerer = std::function<void(Form& form)>;
    using MessageAnswerer = std::function<void(const ShownMessage& message)>;
    void setHeadless(bool headless);
    bool headless() const;
    void setModalAnswerer(ModalAnswerer answerer);
    const ModalAnswerer& modalAnswerer() const;
    void setMessageAnswerer(MessageAnswerer answerer);
    // Back to the state before any form: no main form, not terminating,
    // nothing recorded, released forms destroyed.
    void reset();

    // Release() hands a form here; a form the application owns is destroyed
    // after the events already queued (or at the latest by destroyReleased()).
    // Any other form is left to its owner.
    void releaseLater(Form* form);
    void destroyReleased();

private:
    Application();
    ~Application();
    void createOwnedForm(std::unique_ptr<Form> form, const QString& resource);
    void watchFocus();
    void showBox(ShownMessage message);
    static void showMessageBox(const ShownMessage& message, QWidget* parent);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// "TApplicationEvents": the application's events for a form's stream.
class ApplicationEvents : public Component {
public:
    Handler onMinimize, onDeactivate;
    void setProperty(const QString& path, const stream::Value& value) override;

private:
    Application::Subscription minimize_, deactivate_;
};

// The text an error box shows: the message with a full stop added when missing.
QString errorText(const QString& message);

} // namespace tk
