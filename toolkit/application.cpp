// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/application.h"

#include "toolkit/clock.h"
#include "toolkit/control.h"
#include "toolkit/controls_buttons.h"
#include "toolkit/form.h"
#include "toolkit/formstream.h"
#include "toolkit/gamepad.h"
#include "toolkit/menu.h"
#include "toolkit/paths.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <map>
#include <optional>

namespace tk {

namespace {

// An icon made when it is first drawn or measured.
class DeferredIconEngine : public QIconEngine {
public:
    // Only stores the maker; icon() runs it on the first paint, pixmap or size request, so
    // building a menu bar costs no image loading.
    explicit DeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // The copy takes make_, icon_ and made_ together: a clone of an engine already used shares the
    // finished icon, while one cloned earlier runs the maker again for itself.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }

private:
    QIcon& icon() {
        // A flag rather than icon_.isNull(), because the maker may return an empty icon and would
        // then run again on each paint.
        if (!made_) {
            icon_ = make_();
            made_ = true;
        }
        return icon_;
    }
    std::function<QIcon()> make_;
    QIcon icon_;
    bool made_ = false;
};

// The platform's style, but for the extension button icon that every menu
// bar makes at once: loading it probes every image plugin (JPEG, GIF, SVG),
// and the button shows only on a menu bar too narrow for its menus.
class GameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(icon, option, widget);
        return QIcon(new DeferredIconEngine([style = QPointer<const GameStyle>(this), icon] {
            return style ? style->baseStyle()->standardIcon(icon) : QIcon();
        }));
    }
    // The menu bar underlines its access letters while Alt is held, as the
    // desktop's own programs do.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_UnderlineShortcut && qobject_cast<const QMenuBar*>(widget))
            return menuAccessKeysShown() ? 1 : 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

struct Application::Impl {
    QString title;
    bool terminating = false;
    bool startingUp = false;
    bool inMainLoop = false;
    int exitStatus = 0;
    bool iconSet = false;
    Form* mainForm = nullptr;
    std::vector<std::unique_ptr<Form>> owned;
    std::vector<std::unique_ptr<Form>> released;
    bool releaseQueued = false;
    std::vector<ShownMessage> messages;
    std::map<int, std::function<void()>> minimizeHandlers, deactivateHandlers;
    std::map<int, std::function<void()>> ratioHandlers;
    std::optional<double> pictureRatio; // unset: not asked for yet
    std::vector<Form*> forms;
    int nextSubscription = 0;
    int modalDepth = 0;
    std::vector<QEventLoop*> loops;
    std::optional<bool> headless; // unset: headless on the offscreen platform
    ModalAnswerer modalAnswerer;
    MessageAnswerer messageAnswerer;
    // The window that had the keyboard last, and the wait before a loss of
    // it counts as one to another program.
    QPointer<QWindow> lastFocus;
    std::unique_ptr<Alarm> focusLost;
};

Application::Application() : impl_(std::make_unique<Impl>()) {}

Application::~Application() = default;

Application& Application::instance() {
    // Never destroyed: forms and subscriptions may outlive main().
    static auto* app = new Application;
    return *app;
}

void Application::applyLook() {
    if (!impl_->iconSet && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        impl_->iconSet = true;
        // Menus and message boxes in the face the forms use for the system
        // font, not in a third one loaded for them alone.
        QFont font = QApplication::font();
        font.setFamily(Control::fontFamily(QStringLiteral("MS Sans Serif")));
        QApplication::setFont(font);
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setStyle(new GameStyle(QApplication::style()->name()));
        // Read as an icon file by name: a QIcon made from a path without a
        // suffix would load every image plugin to guess the format.
        QImageReader reader(QStringLiteral(":/forms/MAINICON"), "ico");
        // Nor should a failed read of the icon plugin try every other one.
        reader.setAutoDetectImageFormat(false);
        QIcon icon;
        do {
            const QImage image = reader.read();
            if (image.isNull())
                break;
            icon.addPixmap(QPixmap::fromImage(image));
        } while (reader.jumpToNextImage());
        // The desktop's icons, each size drawn for itself, where the program
        // carries them; read when a window first needs them.
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString file = QStringLiteral(":/icons/%1x%1/apps/krshln.png").arg(size);
            if (QFile::exists(file))
                icon.addFile(file, QSize(size, size));
        }
        if (!icon.isNull())
            QApplication::setWindowIcon(icon);
        watchFocus();
    }
}

QString Application::title() const {
    return impl_->title;
}

void Application::setTitle(const QString& title) {
    impl_->title = title;
    QCoreApplication::setApplicationName(title);
}

void Application::terminate(int exitStatus) {
    // Zero does not erase an earlier failure: terminate(1) followed by terminate() still ends with
    // status 1.
    if (exitStatus != 0)
        impl_->exitStatus = exitStatus;
    impl_->terminating = true;
    // Leaves every modal loop and then the main one once control is back in them.
    wakeModalLoops();
    // Qt's exit() also makes every later event loop return at once, so it
    // is called only when there is a main loop to leave.
    if (impl_->inMainLoop)
        QCoreApplication::exit(impl_->exitStatus);
}

int Application::exitStatus() const {
    return impl_->exitStatus;
}

bool Application::terminating() const {
    return impl_->terminating;
}

bool Application::startingUp() const {
    return impl_->startingUp;
}

int Application::run(const std::function<void()>& startup) {
    impl_->startingUp = true;
    // A controller plugged in before or during the start-up plays from the
    // first dialog on. Looked for once the event loop runs (the first
    // dialog's): off the way to the first window.
    if (!headless())
        QTimer::singleShot(0, qApp, [] { Gamepad::instance().watch(); });
    try {
        startup();
    } catch (const HeadlessError&) {
        impl_->startingUp = false;
        throw;
    } catch (const std::exception& e) {
        messageBox(errorText(QString::fromUtf8(e.what())), MessageIcon::Error);
        impl_->exitStatus = 1;
    } catch (...) {
        messageBox(errorText(QStringLiteral("Unknown error")), MessageIcon::Error);
        impl_->exitStatus = 1;
    }
    impl_->startingUp = false;
    if (impl_->exitStatus == 0 && !impl_->terminating && !headless()) {
        impl_->inMainLoop = true;
        QApplication::exec();
        impl_->inMainLoop = false;
    }
    const int status = impl_->exitStatus;
    destroyReleased();
    while (!impl_->owned.empty())
        impl_->owned.pop_back();
    impl_->mainForm = nullptr;
    return status;
}

// The first form created while there is no main form becomes the main one, and only that one is
// shown here. It is registered before create(), so code that runs while the resource loads can
// already find it through mainForm().
void Application::createOwnedForm(std::unique_ptr<Form> form, const QString& resource) {
    Form* f = form.get();
    impl_->owned.push_back(std::move(form));
    if (!impl_->mainForm)
        impl_->mainForm = f;
    f->create(resource);
    if (f == impl_->mainForm)
        f->show();
}

Form& Application::adoptForm(std::unique_ptr<Form> form) {
    Form& f = *form;
    impl_->owned.push_back(std::move(form));
    return f;
}

Form* Application::mainForm() const {
    return impl_->mainForm;
}

void Application::setMainForm(Form* form) {
    impl_->mainForm = form;
}

void Application::forgetForm(Form* form) {
    std::erase(impl_->forms, form);
    if (impl_->mainForm == form)
        impl_->mainForm = nullptr;
}

bool Application::mainWindowTakesInput() const {
    return impl_->mainForm && impl_->mainForm->enabled() && impl_->modalDepth == 0;
}

void Application::showMessage(const QString& text) {
    showBox({text, impl_->title, MessageIcon::None});
}

void Application::messageBox(const QString& text, MessageIcon icon) {
    showBox({text, impl_->title, icon});
}

void Application::showBox(ShownMessage message) {
    impl_->messages.push_back(message);
    ModalScope scope;
    if (headless()) {
        if (impl_->messageAnswerer)
            impl_->messageAnswerer(message);
        return;
    }
    // The box belongs to the game's window it is shown from, else to the main window.
    Form* owner = Form::ofWindow(QApplication::activeWindow());
    if (!owner || !owner->widget()->isVisible())
        owner = impl_->mainForm;
    QWidget* parent = owner && owner->widget() && owner->widget()->isVisible() ? owner->widget() : nullptr;
    showMessageBox(message, parent);
}

void Application::showMessageBox(const ShownMessage& message, QWidget* parent) {
    // A box in the face of the game's own dialogs: their grey, the tick of
    // their "OK" buttons, the text in the middle (Qt's own box keeps a column
    // for an icon even without one, and draws a style's arrow on "OK").
    QDialog box(parent);
    box.setWindowTitle(message.caption);
    box.setModal(true);
    stream::Value face;
    face.type = stream::ValueType::Ident;
    face.text = QStringLiteral("clBtnFace");
    QPalette palette = box.palette();
    palette.setColor(QPalette::Window, Control::colorFromValue(QStringLiteral("Color"), face));
    palette.setColor(QPalette::Button, palette.color(QPalette::Window));
    box.setPalette(palette);
    auto* layout = new QVBoxLayout(&box);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    static const std::map<MessageIcon, QStyle::StandardPixmap> icons = {
        {MessageIcon::Information, QStyle::SP_MessageBoxInformation},
        {MessageIcon::Warning, QStyle::SP_MessageBoxWarning},
        {MessageIcon::Error, QStyle::SP_MessageBoxCritical},
    };
    if (auto it = icons.find(message.icon); it != icons.end()) {
        auto* icon = new QLabel(&box);
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        icon->setPixmap(box.style()->standardIcon(it->second, nullptr, &box).pixmap(size, size));
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* text = new QLabel(message.text, &box);
    text->setAlignment(Qt::AlignCenter);
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setIcon(BitBtn::markIcon(BitBtn::Kind::Ok));
    ok->setDefault(true);
    ok->setMinimumWidth(75);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    box.setFixedSize(box.sizeHint());
    box.exec();
}

const std::vector<ShownMessage>& Application::messages() const {
    return impl_->messages;
}

void Application::clearMessages() {
    impl_->messages.clear();
}

// Runs a handler and returns true if it finished, false if it threw and the error was shown. The
// text is carried out of the catch blocks, so the exception is already gone when the box runs its
// own event loop.
bool Application::guard(const std::function<void()>& handler) {
    QString text;
    try {
        handler();
        return true;
    } catch (const HeadlessError&) {
        throw; // a test that went wrong, not an error of the game
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    messageBox(errorText(text), MessageIcon::Error);
    // An error while starting ends the program with status 1, which the plain terminate() keeps;
    // later errors are only reported and the game goes on.
    if (impl_->startingUp) {
        impl_->exitStatus = 1;
        terminate();
    }
    return false;
}

QString Application::exeDir() const {
    return gameFilesDir();
}

namespace {

Application::Subscription subscribe(std::map<int, std::function<void()>>& handlers, int& next,
                                    std::function<void()> handler) {
    const int id = next++;
    handlers[id] = std::move(handler);
    return Application::Subscription(nullptr, [&handlers, id](void*) { handlers.erase(id); });
}

// Each handler through the guard; one may remove another.
void notifyAll(std::map<int, std::function<void()>>& handlers) {
    std::vector<int> ids;
    for (const auto& [id, handler] : handlers)
        ids.push_back(id);
    for (int id : ids) {
        auto it = handlers.find(id);
        if (it != handlers.end()) {
            auto handler = it->second;
            Application::instance().guard(handler);
        }
    }
}

} // namespace

Application::Subscription Application::onMinimize(std::function<void()> handler) {
    return subscribe(impl_->minimizeHandlers, impl_->nextSubscription, std::move(handler));
}

double Application::pictureRatio() {
    if (!impl_->pictureRatio) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        impl_->pictureRatio = screen ? std::max(1.0, screen->devicePixelRatio()) : 1.0;
    }
    return *impl_->pictureRatio;
}

void Application::setPictureRatio(double ratio) {
    ratio = std::max(1.0, ratio);
    if (impl_->pictureRatio && *impl_->pictureRatio == ratio)
        return;
    impl_->pictureRatio = ratio;
    const std::vector<Form*> forms = impl_->forms; // a handler may make or release one
    for (Form* form : forms)
        if (std::find(impl_->forms.begin(), impl_->forms.end(), form) != impl_->forms.end())
            guard([form, ratio] { form->showPicturesFor(ratio); });
    notifyAll(impl_->ratioHandlers);
}

Application::Subscription Application::onPictureRatio(std::function<void()> handler) {
    return subscribe(impl_->ratioHandlers, impl_->nextSubscription, std::move(handler));
}

const std::vector<Form*>& Application::forms() const {
    return impl_->forms;
}

void Application::formMade(Form* form) {
    impl_->forms.push_back(form);
}

void Application::notifyMinimized() {
    notifyAll(impl_->minimizeHandlers);
}

Application::Subscription Application::onDeactivate(std::function<void()> handler) {
    return subscribe(impl_->deactivateHandlers, impl_->nextSubscription, std::move(handler));
}

void Application::notifyDeactivated() {
    notifyAll(impl_->deactivateHandlers);
}

void Application::watchFocus() {
    // The keyboard leaves the program for a moment while it goes from one of
    // its windows to another (on Wayland for a round trip to the compositor),
    // and when the window that had it closes. Only a window that is still
    // shown and stays without the keyboard for a while has lost it to
    // another program.
    constexpr qint64 kFocusSettleMs = 300;
    impl_->focusLost = std::make_unique<Alarm>([this] {
        if (!QApplication::activeWindow() && !QApplication::activePopupWidget())
            notifyDeactivated();
    });
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [this](QWindow* now) {
        if (now) {
            impl_->lastFocus = now;
            impl_->focusLost->disarm();
            return;
        }
        const QWindow* left = impl_->lastFocus;
        if (left && left->isVisible() && !(left->windowStates() & Qt::WindowMinimized))
            impl_->focusLost->arm(Clock::current().now() + kFocusSettleMs);
    });
}

// Blocks until done() is true or the program terminates. Whoever changes what done() tests must
// call wakeModalLoops(), as the condition is looked at only between loops. With two nested
// dialogs, closing the inner one quits both loops: the inner call returns, and the outer one finds
// its done() still false and starts a fresh loop.
void Application::runModalLoop(const std::function<bool()>& done) {
    ModalScope scope;
    while (!done() && !impl_->terminating) {
        QEventLoop loop;
        impl_->loops.push_back(&loop);
        loop.exec();
        impl_->loops.pop_back();
    }
}

void Application::wakeModalLoops() {
    for (QEventLoop* loop : impl_->loops)
        loop->quit();
}

int Application::modalDepth() const {
    return impl_->modalDepth;
}

Application::ModalScope::ModalScope() {
    ++instance().impl_->modalDepth;
}

Application::ModalScope::~ModalScope() {
    --instance().impl_->modalDepth;
}

void Application::setHeadless(bool headless) {
    impl_->headless = headless;
}

bool Application::headless() const {
    // An explicit setHeadless() wins over the platform name, in both directions, until reset().
    if (impl_->headless)
        return *impl_->headless;
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

void Application::setModalAnswerer(ModalAnswerer answerer) {
    impl_->modalAnswerer = std::move(answerer);
}

const Application::ModalAnswerer& Application::modalAnswerer() const {
    return impl_->modalAnswerer;
}

void Application::setMessageAnswerer(MessageAnswerer answerer) {
    impl_->messageAnswerer = std::move(answerer);
}

void Application::reset() {
    destroyReleased();
    while (!impl_->owned.empty())
        impl_->owned.pop_back();
    impl_->mainForm = nullptr;
    impl_->terminating = false;
    impl_->startingUp = false;
    impl_->exitStatus = 0;
    impl_->messages.clear();
    impl_->modalDepth = 0;
    impl_->headless.reset();
    impl_->pictureRatio.reset();
    impl_->modalAnswerer = nullptr;
    impl_->messageAnswerer = nullptr;
    if (impl_->focusLost)
        impl_->focusLost->disarm();
    impl_->lastFocus = nullptr;
}

void Application::releaseLater(Form* form) {
    auto it = std::find_if(impl_->owned.begin(), impl_->owned.end(),
                           [form](const std::unique_ptr<Form>& f) { return f.get() == form; });
    // A form the application does not own (on the stack, held elsewhere, or
    // released already) is not its to destroy.
    if (it == impl_->owned.end())
        return;
    impl_->released.push_back(std::move(*it));
    impl_->owned.erase(it);
    if (!impl_->releaseQueued && qApp) {
        impl_->releaseQueued = true;
        QTimer::singleShot(0, qApp, [this] { destroyReleased(); });
    }
}

void Application::destroyReleased() {
    impl_->releaseQueued = false;
    // A form's destruction may release another one.
    while (!impl_->released.empty()) {
        // Taken off the list before it is destroyed, because its destructor may call
        // releaseLater() and so change the vector.
        auto form = std::move(impl_->released.back());
        impl_->released.pop_back();
        form.reset();
    }
}

void ApplicationEvents::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("OnMinimize")) {
        onMinimize = handlerFor(value);
        minimize_ = Application::instance().onMinimize([this] {
            if (onMinimize)
                onMinimize(this);
        });
    } else if (path == QLatin1String("OnDeactivate")) {
        onDeactivate = handlerFor(value);
        deactivate_ = Application::instance().onDeactivate([this] {
            if (onDeactivate)
                onDeactivate(this);
        });
    } else if (path == QLatin1String("Left") || path == QLatin1String("Top") ||
               path == QLatin1String("Tag")) {
        intValue(path, value); // where the designer placed it
    } else {
        unknownProperty(path);
    }
}

// Trims the text and ends it with exactly one added full stop if it has none: " Disk full " gives
// "Disk full.", and "Disk full." stays as it is.
QString errorText(const QString& message) {
    QString text = message.trimmed();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

} // namespace tk
