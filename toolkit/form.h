// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A form: one top-level window built from its form stream, owning all of its
// components and the table of handlers its stream binds by name.

#include "toolkit/control.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tk {

class MainMenu;
namespace stream {
struct Node;
}

enum class ModalResult : int { None = 0, Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

// Window frames: all but Sizeable keep the window at its size.
enum class BorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
// Where the window goes each time it is shown.
enum class FormPosition { Designed, Default, ScreenCenter, DesktopCenter, MainFormCenter, OwnerFormCenter };

using CloseQueryHandler = std::function<void(Component* sender, bool& canClose)>;

class Form : public Control {
public:
    Form();
    ~Form() override;

    // Builds the form from the embedded stream ":/forms/<resource>": creates
    // its components, sets their properties, binds the handlers, lets every
    // component finish loading, calls bindComponents(), then runs OnCreate.
    // A form whose stream says Visible = True is shown after OnCreate.
    void create(const QString& resource);
    // The same from stream bytes already in memory (tests, tools).
    void createFrom(const QByteArray& stream, const QString& resource);

    // Shows the form's pictures drawn for a screen of `ratio` device pixels
    // to the form's pixel: those of the stream ":/forms/<resource>@2x" for a
    // ratio up to 2, "@3x" above, scaled down once to a fractional ratio;
    // the form's own at 1, or when there is no such stream. Such a stream
    // holds the components with pictures, nested as in the form's, each with
    // only its pictures (formstream.h). A hidden form whose stream is packed
    // takes them when next shown. Throws stream::StreamError naming the
    // resource, the component and the property.
    void showPicturesFor(double ratio);
    // The same from a stream tree in memory, drawn for `ratio` or the next
    // whole scale above it.
    void showScaledPictures(const stream::Node& scaled, double ratio);
    double pictureRatio() const; // 1 until other pictures are shown

    // Handlers the stream may name (OnClick = btOKClick).
    void addHandler(const QString& name, Handler handler);
    template <class F> void addHandler(const QString& name, void (F::*method)(Component*)) {
        F* self = static_cast<F*>(this);
        addHandler(name, [self, method](Component* sender) { (self->*method)(sender); });
    }
    void addCloseQueryHandler(const QString& name, CloseQueryHandler handler);
    // Throws PropertyError when no handler has that name.
    Handler handler(const QString& name) const;
    CloseQueryHandler closeQueryHandler(const QString& name) const;

    // The form whose window `window` is, or null (message boxes, the help viewer).
    static Form* ofWindow(const QWidget* window);

    // Components by name.
    Component* find(const QString& name) const;
    template <class T> T& get(const QString& name) const {
        auto* c = dynamic_cast<T*>(find(name));
        if (!c)
            missingComponent(name);
        return *c;
    }
    void adopt(std::unique_ptr<Component> component);

    // Show and Hide return at once; OnShow and OnHide run when the
    // visibility really changes.
    void show();
    void hide();
    void bringToFront();
    // Shows the form and runs a modal loop (timers keep ticking) until its
    // modal result is set and OnCloseQuery lets it close; returns that
    // result. Returns Cancel at once while the application is terminating.
    // Headless, the application's modal answerer stands in for the player.
    ModalResult showModal();
    // Modal: sets Cancel (OnCloseQuery is asked when the loop sees it).
    // Modeless: asks OnCloseQuery and hides the form; closing the main form
    // ends the program. The window system's close box and Alt+F4 come here,
    // except on a disabled form, which drops them.
    void close();
    // Hides the form and, when the application owns it, destroys it after
    // the events already queued.
    void release();
    bool isModal() const;
    // While its stream is read: from create() until its components are loaded and its main menu placed.
    bool loading() const;
    ModalResult modalResult() const;
    // Ends a modal loop; has no effect on a form shown with show().
    void setModalResult(ModalResult result);

    void setCaption(const QString& caption) override;
    void setEnabled(bool enabled) override;
    void setVisible(bool visible) override;

    // Outer bounds of the window; the client area is what the controls fill.
    int left() const override;
    int top() const override;
    int width() const override;
    int height() const override;
    void setBounds(int left, int top, int width, int height) override;
    int clientWidth() const override;
    int clientHeight() const override;
    void setClientSize(int width, int height) override;
    QWidget* containerWidget() const override;

    BorderStyle borderStyle() const;
    void setBorderStyle(BorderStyle style);
    FormPosition position() const;
    void setPosition(FormPosition position);
    bool stayOnTop() const;
    void setStayOnTop(bool onTop);

    // The menu shown in the window's menu bar; its items' shortcuts are the
    // keys of the main form.
    MainMenu* menu() const;
    void setMenu(MainMenu* menu);

    // Form events, bound from the stream or set by code.
    Handler onCreate, onShow, onHide;
    CloseQueryHandler onCloseQuery;

    void setProperty(const QString& path, const stream::Value& value) override;

protected:
    // Runs after the components exist and before OnCreate: subclasses fetch
    // their published fields here.
    virtual void bindComponents() {}
    void updateWidgetVisibility() override;

private:
    friend class FormWidget;
    void load(stream::Node root, const QString& resource);
    bool closeQuery();
    void runModal();
    void endModal();
    bool dialogType() const;
    void takeOwner();
    void placeOnShow();
    // Reads the pictures for `ratio` from the stream for `scale` and shows them.
    void takePicturesFor(double ratio, int scale);
    void applyWindowFlags();
    void layoutClient();
    void windowCloseRequest();
    [[noreturn]] void missingComponent(const QString& name) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tk
