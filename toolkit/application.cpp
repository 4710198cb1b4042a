// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/application.h"

#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/paths.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <map>
#include <optional>

namespace tk {

namespace {

// An icon made when it is first drawn or measured.
class DeferredIconEngine : public QIconEngine {
public:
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
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }

private:
    QIcon& icon() {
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
    std::map<int, std::function<void()>> minimizeHandlers;
    std::map<int, std::function<void()>> ratioHandlers;
    std::optional<double> pictureRatio; // unset: not asked for yet
    std::vector<Form*> forms;
    int nextSubscription = 0;
    int modalDepth = 0;
    std::vector<QEventLoop*> loops;
    std::optional<bool> headless; // unset: headless on the offscreen platform
    ModalAnswerer modalAnswerer;
    MessageAnswerer messageAnswerer;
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
        if (!icon.isNull())
            QApplication::setWindowIcon(icon);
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
    static const std::map<MessageIcon, QMessageBox::Icon> icons = {
        {MessageIcon::None, QMessageBox::NoIcon},
        {MessageIcon::Information, QMessageBox::Information},
        {MessageIcon::Warning, QMessageBox::Warning},
        {MessageIcon::Error, QMessageBox::Critical},
    };
    QWidget* parent = impl_->mainForm && impl_->mainForm->widget() && impl_->mainForm->widget()->isVisible()
                          ? impl_->mainForm->widget()
                          : nullptr;
    QMessageBox box(icons.at(message.icon), message.caption, message.text, QMessageBox::Ok, parent);
    box.exec();
}

const std::vector<ShownMessage>& Application::messages() const {
    return impl_->messages;
}

void Application::clearMessages() {
    impl_->messages.clear();
}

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
    if (impl_->startingUp) {
        impl_->exitStatus = 1;
        terminate();
    }
    return false;
}

QString Application::exeDir() const {
    return gameFilesDir();
}

Application::Subscription Application::onMinimize(std::function<void()> handler) {
    const int id = impl_->nextSubscription++;
    impl_->minimizeHandlers[id] = std::move(handler);
    Impl* impl = impl_.get();
    return Subscription(nullptr, [impl, id](void*) { impl->minimizeHandlers.erase(id); });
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
    std::vector<int> ids;
    for (const auto& [id, handler] : impl_->ratioHandlers)
        ids.push_back(id);
    for (int id : ids)
        if (auto it = impl_->ratioHandlers.find(id); it != impl_->ratioHandlers.end()) {
            auto handler = it->second;
            guard(handler);
        }
}

Application::Subscription Application::onPictureRatio(std::function<void()> handler) {
    const int id = impl_->nextSubscription++;
    impl_->ratioHandlers[id] = std::move(handler);
    Impl* impl = impl_.get();
    return Subscription(nullptr, [impl, id](void*) { impl->ratioHandlers.erase(id); });
}

const std::vector<Form*>& Application::forms() const {
    return impl_->forms;
}

void Application::formMade(Form* form) {
    impl_->forms.push_back(form);
}

void Application::notifyMinimized() {
    std::vector<int> ids;
    for (const auto& [id, handler] : impl_->minimizeHandlers)
        ids.push_back(id);
    for (int id : ids) {
        auto it = impl_->minimizeHandlers.find(id);
        if (it != impl_->minimizeHandlers.end()) {
            auto handler = it->second;
            guard(handler);
        }
    }
}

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
    } else if (path == QLatin1String("Left") || path == QLatin1String("Top") ||
               path == QLatin1String("Tag")) {
        intValue(path, value); // where the designer placed it
    } else {
        unknownProperty(path);
    }
}

QString errorText(const QString& message) {
    QString text = message.trimmed();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

} // namespace tk
