// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/form.h"

#include "toolkit/application.h"
#include "toolkit/filepages.h"
#include "toolkit/formstream.h"
#include "toolkit/loader.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QResource>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace tk {

// The window of a form: a menu bar on top of the client area that holds the
// controls. Requests of the window system go to the form.
class FormWidget : public QWidget {
public:
    FormWidget() : client(new QWidget(this)) {}
    // Set by the Form constructor and cleared by its destructor, so the event handlers check it
    // before use.
    Form* form = nullptr;
    QWidget* client;
    QMenuBar* menuBar = nullptr;

    int menuHeight() const {
        // isVisibleTo asks whether the bar would show along with its window, so the height is
        // already right while the form is hidden.
        return menuBar && menuBar->isVisibleTo(this) ? menuBar->sizeHint().height() : 0;
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (form)
            form->windowCloseRequest();
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() != QEvent::WindowStateChange || !form)
            return;
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool minimized = windowState() & Qt::WindowMinimized;
        if (minimized && !(change->oldState() & Qt::WindowMinimized) &&
            Application::instance().mainForm() == form)
            Application::instance().notifyMinimized();
    }
    bool event(QEvent* event) override {
        // The main window moved to a screen of another scale (or its scale
        // changed, Qt 6.6 on): every form's pictures follow it.
        const bool rescaled = event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
                              || event->type() == QEvent::DevicePixelRatioChange
#endif
            ;
        const bool done = QWidget::event(event);
        if (rescaled && minimumSize() == maximumSize())
            // After the screen change Qt takes the window's size from the window system, which
            // keeps it in screen pixels (X11 does): on a screen of another scale a window of fixed
            // size would then show more or less of itself than its layout.
            QMetaObject::invokeMethod(this, [this] { keepFixedSize(); }, Qt::QueuedConnection);
        if (rescaled && form && Application::instance().mainForm() == form)
            Application::instance().guard(
                [this] { Application::instance().setPictureRatio(devicePixelRatioF()); });
        return done;
    }
    // Asks for the fixed size again, in the pixels of the screen the window is on now; the hints
    // to the window manager go out again only when they change, so they are let go of first. The
    // window grows or shrinks about its centre, which tells the screen it is on: kept at its
    // corner, a window grown on a screen to the left of the other could reach over onto that one
    // with its centre, shrink there and flip between the two for ever. Then it is moved into the
    // screen where it reaches out of it.
    void keepFixedSize() {
        const QSize fixed = minimumSize();
        if (maximumSize() != fixed)
            return;
        QRect wanted(QPoint(), fixed);
        wanted.moveCenter(geometry().center());
        if (const QScreen* on = screen()) {
            // The frame the window manager puts around it stays within the screen too.
            const QRect frame = frameGeometry(), inner = geometry();
            const QRect area = on->availableGeometry().adjusted(
                inner.left() - frame.left(), inner.top() - frame.top(), inner.right() - frame.right(),
                inner.bottom() - frame.bottom());
            wanted.moveRight(std::min(wanted.right(), area.right()));
            wanted.moveBottom(std::min(wanted.bottom(), area.bottom()));
            wanted.moveLeft(std::max(wanted.left(), area.left()));
            wanted.moveTop(std::max(wanted.top(), area.top()));
        }
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setGeometry(wanted);
        setFixedSize(fixed);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const int menu = menuHeight();
        if (menuBar)
            menuBar->setGeometry(0, 0, width(), menu);
        client->setGeometry(0, menu, width(), height() - menu);
    }
};

struct Form::Impl {
    FormWidget* window = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    std::map<QString, Component*> byName;
    std::map<QString, Handler> handlers;
    std::map<QString, CloseQueryHandler> closeQueryHandlers;
    bool loading = false;
    bool showAfterCreate = false;
    bool modal = false;
    ModalResult modalResult = ModalResult::None;
    BorderStyle borderStyle = BorderStyle::Sizeable;
    FormPosition position = FormPosition::Designed;
    bool stayOnTop = false;
    // Above the window it was asked from, when that one stays on top.
    bool ownerOnTop = false;
    bool systemMenu = true, minimizeBox = true, maximizeBox = true;
    QString menuName, activeControl;
    MainMenu* menu = nullptr;
    int clientWidth = 0, clientHeight = 0;
    QString resource;
    double pictureRatio = 1;
    // The ratio whose pictures a hidden form takes when first shown.
    std::optional<double> pendingRatio;
};

Form::Form() : Control(new FormWidget), impl_(std::make_unique<Impl>()) {
    impl_->window = static_cast<FormWidget*>(widget());
    impl_->window->form = this;
    impl_->window->setAttribute(Qt::WA_DeleteOnClose, false);
    Application::instance().applyLook(); // the program's icon, among others
    if (!QApplication::windowIcon().isNull())
        impl_->window->setWindowIcon(QApplication::windowIcon());
    setForm(this);
    // A form is hidden until shown, whatever a control's default.
    Control::setVisible(false);
    applyWindowFlags();
    Application::instance().formMade(this);
}

Form::~Form() {
    // Cut first, so that window events during the teardown find no form to call.
    impl_->window->form = nullptr;
    Application::instance().forgetForm(this);
    // The menu may be one of the components destroyed below, so it leaves the menu bar while both
    // still exist.
    if (impl_->menu)
        impl_->menu->attach(nullptr);
    // Components go first, last made first, while the window still stands.
    while (!impl_->components.empty())
        impl_->components.pop_back();
}

void Form::create(const QString& resource) {
    // Read straight from the resource: a QFile would copy the stream
    // once more, and the sprite sheet's stream is megabytes long.
    const QResource file(QStringLiteral(":/forms/") + resource);
    if (!file.isValid())
        throw stream::StreamError((resource + QStringLiteral(": no such form resource")).toStdString());
    if (file.compressionAlgorithm() != QResource::NoCompression) {
        QByteArray unpacked = file.uncompressedData();
        // The packed bytes are read once.
        releaseFilePages(file.data(), file.size());
        load(stream::readShared(std::move(unpacked), resource), resource);
        return;
    }
    // Stored as is, the game's streams are compiled into the program (it
    // registers no resource files), so their bytes last as long as it does
    // and are mapped from its file: the pictures use them where they lie.
    const auto* bytes = reinterpret_cast<const char*>(file.data());
    load(stream::readInPlace(QByteArray::fromRawData(bytes, file.size()), resource), resource);
    // Nothing has drawn them yet; a page comes back when something on it is drawn.
    releaseFilePages(bytes, file.size());
}

void Form::createFrom(const QByteArray& data, const QString& resource) {
    load(stream::read(data, resource), resource);
}

namespace {

// Whether the program has the stream of a form's pictures for a whole scale, packed.
bool packedStream(const QString& resource, int scale) {
    const QResource file(QStringLiteral(":/forms/") + resource + QStringLiteral("@%1x").arg(scale));
    return file.isValid() && file.compressionAlgorithm() != QResource::NoCompression;
}

// The stream of a form's pictures for a whole scale, or an empty tree when the program has none.
// `inPlace` is set to the bytes when the tree views them where they lie in the program's file.
stream::Node scaledStream(const QString& resource, int scale, QByteArrayView& inPlace) {
    const QString name = resource + QStringLiteral("@%1x").arg(scale);
    const QResource file(QStringLiteral(":/forms/") + name);
    if (!file.isValid())
        return {};
    if (file.compressionAlgorithm() != QResource::NoCompression) {
        QByteArray unpacked = file.uncompressedData();
        releaseFilePages(file.data(), file.size());
        return stream::readShared(std::move(unpacked), name);
    }
    // As the form's own: drawn where they lie, read only where drawn.
    inPlace = QByteArrayView(reinterpret_cast<const char*>(file.data()), file.size());
    return stream::readInPlace(QByteArray::fromRawData(inPlace.data(), inPlace.size()), name);
}

// A whole scale at or above the ratio: 1.25 … 2 take the pictures drawn for 2, above that those for 3.
int scaleFor(double ratio) {
    return ratio <= 1.0 ? 1 : std::min(3, int(std::ceil(ratio - 1e-9)));
}

} // namespace

void Form::showPicturesFor(double ratio) {
    ratio = std::max(1.0, ratio);
    const int scale = scaleFor(ratio);
    impl_->pendingRatio.reset();
    // Pictures that must be unpacked wait until a hidden form is shown; sprites, drawn where
    // they lie and by other forms too, are taken at once.
    if (scale > 1 && !visible() && !impl_->resource.isEmpty() && packedStream(impl_->resource, scale)) {
        for (const auto& c : impl_->components)
            c->clearScaledPictures();
        impl_->pictureRatio = 1;
        impl_->pendingRatio = ratio;
        return;
    }
    takePicturesFor(ratio, scale);
}

void Form::takePicturesFor(double ratio, int scale) {
    QByteArrayView inPlace;
    const stream::Node scaled = scale > 1 && !impl_->resource.isEmpty()
                                    ? scaledStream(impl_->resource, scale, inPlace)
                                    : stream::Node();
    if (scaled.className.isEmpty()) {
        for (const auto& c : impl_->components)
            c->clearScaledPictures();
        impl_->pictureRatio = 1;
        return;
    }
    // Reading the tree and making the pictures touch the head of each; the pages the
    // kernel mapped around them go again until something on them is drawn.
    const auto release = qScopeGuard([inPlace] { releaseFilePages(inPlace.data(), inPlace.size()); });
    showScaledPictures(scaled, std::min(ratio, 3.0));
}

void Form::showScaledPictures(const stream::Node& scaled, double ratio) {
    const QString resource = impl_->resource + QStringLiteral("@%1x").arg(int(std::ceil(ratio - 1e-9)));
    if (scaled.className.compare(impl_->resource, Qt::CaseInsensitive) != 0 && !impl_->resource.isEmpty())
        throw stream::StreamError(
            (resource + QStringLiteral(": class %1 does not match the form").arg(scaled.className))
                .toStdString());
    const std::function<void(const stream::Node&, const QString&)> apply = [&](const stream::Node& node,
                                                                               const QString& path) {
        Component* component = node.name == name() && &node == &scaled ? this : find(node.name);
        if (!component)
            throw stream::StreamError(
                (resource + QStringLiteral(": component %1: not in the form").arg(path)).toStdString());
        for (const stream::Property& p : node.properties) {
            if (p.value.isInteger())
                continue; // the form's own, there to align the pictures' pixels
            try {
                component->setScaledPicture(p.name, p.value, ratio);
            } catch (const std::exception& e) {
                throw stream::StreamError((resource + QStringLiteral(": component %1, property %2: %3")
                                                          .arg(path, p.name, QString::fromUtf8(e.what())))
                                              .toStdString());
            }
        }
        for (const stream::Node& child : node.children)
            apply(child, path + QLatin1Char('.') + child.name);
    };
    apply(scaled, scaled.name);
    impl_->pictureRatio = ratio;
}

double Form::pictureRatio() const {
    return impl_->pictureRatio;
}

void Form::load(stream::Node root, const QString& resource) {
    impl_->loading = true;
    impl_->resource = resource;
    try {
        loadForm(*this, root, resource);
        // The tree goes before OnCreate, which may make more forms: only
        // the pictures made from it are kept.
        root = stream::Node();
        // Drawn for the screen it will be shown on, when that is not of 1×.
        if (const double ratio = Application::instance().pictureRatio(); ratio != 1.0)
            showPicturesFor(ratio);
        if (!impl_->menuName.isEmpty()) {
            auto* m = dynamic_cast<MainMenu*>(find(impl_->menuName));
            if (!m)
                throw stream::StreamError(
                    (resource + QStringLiteral(": no main menu named ") + impl_->menuName).toStdString());
            setMenu(m);
        }
    } catch (...) {
        impl_->loading = false;
        throw;
    }
    impl_->loading = false;
    bindComponents();
    if (onCreate)
        onCreate(this);
    if (impl_->showAfterCreate)
        show();
}

Form* Form::ofWindow(const QWidget* window) {
    // Gives null for a null window, for a window that is no form's, and for one whose form is
    // being destroyed.
    auto* w = dynamic_cast<const FormWidget*>(window);
    return w ? w->form : nullptr;
}

void Form::addHandler(const QString& name, Handler handler) {
    // A second handler under the same name replaces the first; handlers already handed out are
    // copies and stay as they were.
    impl_->handlers[name] = std::move(handler);
}

void Form::addCloseQueryHandler(const QString& name, CloseQueryHandler handler) {
    impl_->closeQueryHandlers[name] = std::move(handler);
}

Handler Form::handler(const QString& name) const {
    auto it = impl_->handlers.find(name);
    // An unknown name is an error, not an empty handler, so a misspelt event in a stream does not
    // pass unnoticed.
    if (it == impl_->handlers.end())
        throw PropertyError(QStringLiteral("no handler %1").arg(name).toStdString());
    return it->second;
}

CloseQueryHandler Form::closeQueryHandler(const QString& name) const {
    auto it = impl_->closeQueryHandlers.find(name);
    if (it == impl_->closeQueryHandlers.end())
        throw PropertyError(QStringLiteral("no close query handler %1").arg(name).toStdString());
    return it->second;
}

// Ignores case and tries the form's own name first, so a component of the same name would never be
// found. An empty name gives null, which lets callers pass an unset name.
Component* Form::find(const QString& name) const {
    if (name.isEmpty())
        return nullptr;
    if (name.compare(this->name(), Qt::CaseInsensitive) == 0)
        return const_cast<Form*>(this);
    auto it = impl_->byName.find(name.toLower());
    return it == impl_->byName.end() ? nullptr : it->second;
}

void Form::adopt(std::unique_ptr<Component> component) {
    component->setForm(this);
    // The only place that fills the index, so a component needs its name before it is adopted.
    // Unnamed ones are kept but cannot be found, and of two with the same name the later one wins.
    // This has to come before the move below, which empties the pointer.
    if (!component->name().isEmpty())
        impl_->byName[component->name().toLower()] = component.get();
    impl_->components.push_back(std::move(component));
}

void Form::missingComponent(const QString& name) const {
    throw std::logic_error(
        QStringLiteral("%1 has no component %2 of that kind").arg(this->name(), name).toStdString());
}

void Form::show() {
    if (impl_->loading) {
        impl_->showAfterCreate = true;
        return;
    }
    if (visible()) {
        bringToFront();
        return;
    }
    if (const std::optional<double> ratio = std::exchange(impl_->pendingRatio, std::nullopt))
        takePicturesFor(*ratio, scaleFor(*ratio));
    if (onShow)
        onShow(this);
    takeOwner();
    placeOnShow();
    Control::setVisible(true);
    bringToFront();
    if (auto* c = dynamic_cast<Control*>(find(impl_->activeControl)); c && c->widget())
        c->widget()->setFocus();
}

void Form::bringToFront() {
    // The offscreen platform of the tests has no stacking to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        impl_->window->raise();
    impl_->window->activateWindow();
}

void Form::hide() {
    if (impl_->loading) {
        impl_->showAfterCreate = false;
        return;
    }
    // OnHide runs only when a form goes from visible to hidden.
    if (!visible())
        return;
    Control::setVisible(false);
    if (onHide)
        onHide(this);
}

void Form::setVisible(bool visible) {
    // Both go through the full path, so assigning visibility also runs OnShow or OnHide and places
    // the form.
    visible ? show() : hide();
}

void Form::updateWidgetVisibility() {
    if (widget())
        widget()->setVisible(visible());
}

ModalResult Form::showModal() {
    auto& app = Application::instance();
    if (app.terminating())
        return ModalResult::Cancel;
    // Flag and result are set before show(), so that an OnShow handler can already close the
    // dialog; clearing the result later would lose its answer.
    impl_->modal = true;
    impl_->modalResult = ModalResult::None;
    // Qt ignores a change of modality on a visible window, so it is set before showing and put
    // back in endModal only after hiding.
    impl_->window->setWindowModality(Qt::ApplicationModal);
    show();
    try {
        runModal();
    } catch (...) {
        endModal();
        throw;
    }
    endModal();
    // The loop also ends when the program is terminating; a dialog nobody answered then counts as
    // cancelled.
    if (app.terminating() && impl_->modalResult == ModalResult::None)
        impl_->modalResult = ModalResult::Cancel;
    return impl_->modalResult;
}

void Form::endModal() {
    // Cleared before hide(), so OnHide already sees a form that is no longer modal.
    impl_->modal = false;
    hide();
    impl_->window->setWindowModality(Qt::NonModal);
}

void Form::runModal() {
    auto& app = Application::instance();
    // Done once a result is set and OnCloseQuery lets the form go; a refusal
    // clears the result and the loop goes on.
    auto done = [this, &app] {
        // Termination ends the loop without asking OnCloseQuery, which could otherwise keep the
        // program alive.
        if (app.terminating())
            return true;
        if (impl_->modalResult == ModalResult::None)
            return false;
        if (closeQuery())
            return true;
        impl_->modalResult = ModalResult::None;
        return false;
    };
    if (app.headless()) {
        Application::ModalScope scope;
        // Each round stands for the player doing something in the dialog.
        constexpr int kMaxRounds = 100;
        // done() is asked before each round, so a result set in OnShow closes the dialog with no
        // answerer installed.
        for (int round = 0; !done(); ++round) {
            if (!app.modalAnswerer())
                throw HeadlessError(
                    QStringLiteral("nobody answers the modal form %1").arg(name()).toStdString());
            // Rounds 0 to 99 each get an answer. If OnCloseQuery has refused them all, round 100
            // fails instead of looping for ever.
            if (round == kMaxRounds)
                throw HeadlessError(
                    QStringLiteral("the modal form %1 never closed").arg(name()).toStdString());
            const auto answer = app.modalAnswerer(); // it may install another one
            answer(*this);
            // Every answer must leave a result. A refusal by OnCloseQuery clears it only
            // afterwards, in done(), and so leads to another round and not to this error.
            if (impl_->modalResult == ModalResult::None && !app.terminating())
                throw HeadlessError(
                    QStringLiteral("the modal form %1 was left without a result").arg(name()).toStdString());
        }
    } else {
        app.runModalLoop(done);
    }
}

bool Form::closeQuery() {
    bool canClose = true;
    // Without a handler the form may close. When guard reports failure the form stays open,
    // whatever canClose was set to.
    if (onCloseQuery && !Application::instance().guard([&] { onCloseQuery(this, canClose); }))
        return false;
    return canClose;
}

void Form::close() {
    // A modal form only records Cancel here; runModal then asks OnCloseQuery, so the question is
    // not put twice.
    if (impl_->modal) {
        setModalResult(ModalResult::Cancel);
        return;
    }
    if (!closeQuery())
        return;
    hide();
    // Closing the main form ends the program, but only after OnCloseQuery has agreed and the form
    // is hidden.
    if (Application::instance().mainForm() == this)
        Application::instance().terminate();
}

void Form::windowCloseRequest() {
    // Qt delivers the close box and Alt+F4 even to a disabled window.
    if (!enabled())
        return;
    Application::instance().guard([this] { close(); });
}

void Form::release() {
    hide();
    Application::instance().releaseLater(this);
}

bool Form::loading() const {
    return impl_->loading;
}

bool Form::isModal() const {
    return impl_->modal;
}

ModalResult Form::modalResult() const {
    return impl_->modalResult;
}

void Form::setModalResult(ModalResult result) {
    impl_->modalResult = result;
    // Setting None is no answer and wakes nothing. Outside a modal run the value is merely stored,
    // and the next showModal clears it.
    if (impl_->modal && result != ModalResult::None)
        Application::instance().wakeModalLoops();
}

void Form::setCaption(const QString& caption) {
    Control::setCaption(caption);
    impl_->window->setWindowTitle(caption);
}

namespace {

// A disabled form takes no input, but its controls keep their own look, as
// a disabled window's children do on Windows: the clock, the progress bar and
// the pause panel stay as the player left them under a dialog or during the
// win show. Qt would draw the whole window disabled, so the form's window
// stays enabled and its input is dropped here instead.
class DisabledFormInput : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            break;
        default:
            // Painting, timers, resizing and the like go on as usual; a close request passes too
            // and is checked in windowCloseRequest.
            return false;
        }
        // Qt offers input to the native window object before the widget; it is let through there
        // and judged when it reaches the widget.
        if (!receiver->isWidgetType())
            return false;
        // The receiver may be any control, so its top-level window is what leads to the form.
        // Windows that are not forms keep their input.
        const Form* form = Form::ofWindow(static_cast<QWidget*>(receiver)->window());
        return form && !form->enabled();
    }
};

} // namespace

void Form::setEnabled(bool enabled) {
    static bool installed = false;
    // One filter serves all forms and belongs to the application object. If that does not exist
    // yet, installing is tried again on the next call.
    if (!installed && qApp) {
        installed = true;
        qApp->installEventFilter(new DisabledFormInput(qApp));
    }
    setEnabledFlag(enabled);
}

namespace {
// The outer bounds; the frame's size is known once the window exists.
QRect frameOf(QWidget* window) {
    // Asking for the id makes Qt create the native window; before that, frameGeometry has no real
    // frame to report.
    window->winId();
    return window->frameGeometry();
}
} // namespace

// The four getters give the outer bounds, title bar and borders included, and each call makes a
// native window if there is none. The client size is kept separately.
int Form::left() const {
    return frameOf(impl_->window).x();
}
int Form::top() const {
    return frameOf(impl_->window).y();
}
int Form::width() const {
    return frameOf(impl_->window).width();
}
int Form::height() const {
    return frameOf(impl_->window).height();
}

void Form::setBounds(int left, int top, int width, int height) {
    const QRect frame = frameOf(impl_->window);
    const QRect inner = impl_->window->geometry();
    impl_->window->move(Screen::instance().reachable({left, top}));
    const int menu = impl_->window->menuHeight();
    // The bounds are outer ones, so frame and menu come off. With a frame 16 wider and 39 higher
    // than the window inside it and a menu of 20, bounds of 416 by 439 give a client area of 400
    // by 380.
    setClientSize(width - (frame.width() - inner.width()), height - (frame.height() - inner.height()) - menu);
}

int Form::clientWidth() const {
    return impl_->clientWidth;
}
int Form::clientHeight() const {
    return impl_->clientHeight;
}

void Form::setClientSize(int width, int height) {
    // Bounds smaller than the frame and menu would come out negative here, and end up as 0.
    impl_->clientWidth = std::max(0, width);
    impl_->clientHeight = std::max(0, height);
    layoutClient();
}

void Form::layoutClient() {
    FormWidget* w = impl_->window;
    const QSize outer(impl_->clientWidth, impl_->clientHeight + w->menuHeight());
    if (impl_->borderStyle == BorderStyle::Sizeable || impl_->borderStyle == BorderStyle::SizeToolWin) {
        // An earlier fixed style pinned both limits with setFixedSize; they must be lifted before
        // the window can be resized again.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w->resize(outer);
    } else {
        w->setFixedSize(outer);
    }
    // A hidden window gets its resize event only when shown; controls are placed before that.
    if (w->menuBar)
        w->menuBar->setGeometry(0, 0, outer.width(), w->menuHeight());
    w->client->setGeometry(0, w->menuHeight(), impl_->clientWidth, impl_->clientHeight);
}

QWidget* Form::containerWidget() const {
    // Controls are children of the client area, so their coordinates start below the menu bar.
    return impl_->window->client;
}

BorderStyle Form::borderStyle() const {
    return impl_->borderStyle;
}

void Form::setBorderStyle(BorderStyle style) {
    impl_->borderStyle = style;
    applyWindowFlags();
    // The style also decides whether the size is fixed, so the layout is made anew after the
    // flags.
    layoutClient();
}

FormPosition Form::position() const {
    return impl_->position;
}

void Form::setPosition(FormPosition position) {
    impl_->position = position;
}

bool Form::stayOnTop() const {
    return impl_->stayOnTop;
}

void Form::setStayOnTop(bool onTop) {
    impl_->stayOnTop = onTop;
    applyWindowFlags();
}

bool Form::dialogType() const {
    // Every window but the main one is asked from another and belongs to it,
    // whatever its frame: a window manager then gives it a dialog's frame
    // and keeps it above its owner. A tool window's type would be a palette's.
    const Form* main = Application::instance().mainForm();
    return (main && main != this) || impl_->borderStyle == BorderStyle::Dialog;
}

void Form::applyWindowFlags() {
    Qt::WindowFlags flags = dialogType() ? Qt::Dialog : Qt::Window;
    if (impl_->borderStyle == BorderStyle::None)
        flags |= Qt::FramelessWindowHint;
    if (impl_->borderStyle != BorderStyle::None) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (impl_->systemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        // Dialog frames never carry the minimize and maximize boxes.
        const bool boxes =
            impl_->borderStyle == BorderStyle::Single || impl_->borderStyle == BorderStyle::Sizeable;
        if (boxes && impl_->systemMenu && impl_->minimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
        if (boxes && impl_->systemMenu && impl_->maximizeBox && impl_->borderStyle == BorderStyle::Sizeable)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (impl_->stayOnTop || impl_->ownerOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // Changing the flags hides a window; put it back as it was.
    const bool shown = impl_->window->isVisible();
    impl_->window->setWindowFlags(flags);
    if (shown)
        impl_->window->show();
}

void Form::takeOwner() {
    // The window the form is asked from: the game's window that has the
    // focus, else the main window. A window manager keeps the form above it
    // and places it near it; on Wayland it is its child surface.
    Form* main = Application::instance().mainForm();
    if ((impl_->window->windowType() == Qt::Dialog) != dialogType())
        applyWindowFlags(); // the main form was chosen after this one was made
    if (this == main)
        return;
    Form* owner = Form::ofWindow(QApplication::activeWindow());
    if (!owner || owner == this || !owner->visible())
        owner = main && main->visible() ? main : nullptr;
    const bool ownerOnTop = owner && (owner->impl_->stayOnTop || owner->impl_->ownerOnTop);
    if (ownerOnTop != impl_->ownerOnTop) {
        impl_->ownerOnTop = ownerOnTop;
        applyWindowFlags();
    }
    impl_->window->winId();
    if (owner)
        owner->impl_->window->winId();
    impl_->window->windowHandle()->setTransientParent(owner ? owner->impl_->window->windowHandle() : nullptr);
}

void Form::placeOnShow() {
    int centerOnW = 0, centerOnH = 0, originX = 0, originY = 0;
    Form* main = Application::instance().mainForm();
    switch (impl_->position) {
    case FormPosition::ScreenCenter:
    case FormPosition::DesktopCenter:
        centerOnW = Screen::instance().width();
        centerOnH = Screen::instance().height();
        break;
    case FormPosition::MainFormCenter:
    case FormPosition::OwnerFormCenter:
        if (main && main != this) {
            // Over the main window's client area: its frame, too, is known only
            // once it has been shown under a window manager.
            const QRect over = main->impl_->window->geometry();
            originX = over.x();
            originY = over.y();
            centerOnW = over.width();
            centerOnH = over.height();
        } else {
            centerOnW = Screen::instance().width();
            centerOnH = Screen::instance().height();
        }
        break;
    case FormPosition::Designed:
    case FormPosition::Default:
        return;
    }
    // Centred by the client area, which is all that is known of a window
    // before its first showing, and placed by it: a window manager adds its
    // frame around it, and the window comes back to the same place each time.
    // (Qt's move() adds the frame it has learnt once more at every showing.)
    // Its frame, as far as it is known by now, stays on the screen.
    const QSize size = impl_->window->size();
    const QPoint frame = impl_->window->geometry().topLeft() - frameOf(impl_->window).topLeft();
    const QPoint at = Screen::instance().reachable(
        QPoint(originX + (centerOnW - size.width()) / 2, originY + (centerOnH - size.height()) / 2) - frame);
    impl_->window->setGeometry(QRect(at + frame, size));
}

MainMenu* Form::menu() const {
    return impl_->menu;
}

void Form::setMenu(MainMenu* menu) {
    if (impl_->menu == menu)
        return;
    // The old menu lets go of the bar before the new one takes it, since both use the same one.
    if (impl_->menu)
        impl_->menu->attach(nullptr);
    impl_->menu = menu;
    // The bar is made with the first menu and then kept; without a menu it is only hidden.
    if (menu && !impl_->window->menuBar)
        impl_->window->menuBar = new QMenuBar(impl_->window);
    if (menu)
        menu->attach(impl_->window->menuBar);
    else if (impl_->window->menuBar)
        impl_->window->menuBar->hide();
    // The client area keeps its size and the window grows or shrinks by the menu's height.
    layoutClient();
}

namespace {

template <class E>
E enumOf(const QString& path, const stream::Value& value, const std::map<QString, E>& names) {
    // Names must match exactly, case included; an unknown name and a value of another type fail
    // alike.
    if (value.type == stream::ValueType::Ident)
        if (auto it = names.find(value.text); it != names.end())
            return it->second;
    throw PropertyError(QStringLiteral("bad value for %1").arg(path).toStdString());
}

} // namespace

void Form::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Left") || path == QLatin1String("Top")) {
        // A move keeps the size, so it needs no frame: asking for the frame
        // would give every hidden form a native window it never uses.
        QPoint at = impl_->window->pos();
        (path == QLatin1String("Left") ? at.rx() : at.ry()) = intValue(path, value);
        impl_->window->move(at);
    } else if (path == QLatin1String("BorderStyle")) {
        setBorderStyle(enumOf<BorderStyle>(path, value,
                                           {{"bsNone", BorderStyle::None},
                                            {"bsSingle", BorderStyle::Single},
                                            {"bsSizeable", BorderStyle::Sizeable},
                                            {"bsDialog", BorderStyle::Dialog},
                                            {"bsToolWindow", BorderStyle::ToolWindow},
                                            {"bsSizeToolWin", BorderStyle::SizeToolWin}}));
    } else if (path == QLatin1String("BorderIcons")) {
        if (value.type != stream::ValueType::Set)
            wrongType(path);
        // The set replaces all three icons, so one that is not listed is switched off.
        impl_->systemMenu = value.names.contains(QLatin1String("biSystemMenu"));
        impl_->minimizeBox = value.names.contains(QLatin1String("biMinimize"));
        impl_->maximizeBox = value.names.contains(QLatin1String("biMaximize"));
        applyWindowFlags();
    } else if (path == QLatin1String("Position")) {
        setPosition(enumOf<FormPosition>(path, value,
                                         {{"poDesigned", FormPosition::Designed},
                                          {"poDefault", FormPosition::Default},
                                          {"poDefaultPosOnly", FormPosition::Default},
                                          {"poDefaultSizeOnly", FormPosition::Designed},
                                          {"poScreenCenter", FormPosition::ScreenCenter},
                                          {"poDesktopCenter", FormPosition::DesktopCenter},
                                          {"poMainFormCenter", FormPosition::MainFormCenter},
                                          {"poOwnerFormCenter", FormPosition::OwnerFormCenter}}));
    } else if (path == QLatin1String("FormStyle")) {
        const QString style = identValue(path, value);
        if (style != QLatin1String("fsNormal") && style != QLatin1String("fsStayOnTop"))
            throw PropertyError(QStringLiteral("unsupported %1 %2").arg(path, style).toStdString());
        setStayOnTop(style == QLatin1String("fsStayOnTop"));
    } else if (path == QLatin1String("WindowState")) {
        // The normal state needs no action; any other fails the load instead of being silently
        // dropped.
        if (identValue(path, value) != QLatin1String("wsNormal"))
            throw PropertyError(QStringLiteral("unsupported %1 %2").arg(path, value.text).toStdString());
    } else if (path == QLatin1String("Menu")) {
        // Only the name is kept; load finds the menu itself once all components exist.
        impl_->menuName = identValue(path, value);
    } else if (path == QLatin1String("ActiveControl")) {
        impl_->activeControl = identValue(path, value);
    } else if (path == QLatin1String("KeyPreview")) {
        boolValue(path, value); // the forms' keys all go through their controls and menus
    } else if (path == QLatin1String("Icon.Data")) {
        if (value.type != stream::ValueType::Binary)
            wrongType(path); // every window carries the application's icon
    } else if (path == QLatin1String("OnCreate")) {
        onCreate = handlerFor(value);
    } else if (path == QLatin1String("OnShow")) {
        onShow = handlerFor(value);
    } else if (path == QLatin1String("OnHide")) {
        onHide = handlerFor(value);
    } else if (path == QLatin1String("OnCloseQuery")) {
        if (value.type != stream::ValueType::Ident)
            wrongType(path);
        // Close query handlers have a table of their own because they also take the canClose flag.
        // The handler must be registered before the stream is loaded, or this throws.
        onCloseQuery = closeQueryHandler(value.text);
    } else if (path.startsWith(QLatin1String("HorzScrollBar.")) ||
               path.startsWith(QLatin1String("VertScrollBar."))) {
        // fixed-size windows never scroll
    } else {
        Control::setProperty(path, value);
    }
}

} // namespace tk
