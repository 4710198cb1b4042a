#pragma once
// A form: one top-level window built from its form stream, owning all of its
// components and the table of handlers its stream binds by name.

#include "toolkit/control.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tk {

enum class ModalResult : int { None = 0, Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

using CloseQueryHandler = std::function<void(Component* sender, bool& canClose)>;

class Form : public Control {
public:
    Form();
    ~Form() override;

    // Builds the form from the embedded stream ":/forms/<resource>": creates
    // its components, sets their properties, binds the handlers, lets every
    // component finish loading, calls bindComponents(), then runs OnCreate.
    void create(const QString& resource);
    // The same from stream bytes already in memory (tests, tools).
    void createFrom(const QByteArray& stream, const QString& resource);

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

    // Components by name.
    Component* find(const QString& name) const;
    template <class T> T& get(const QString& name) const {
        auto* c = dynamic_cast<T*>(find(name));
        if (!c)
            missingComponent(name);
        return *c;
    }
    void adopt(std::unique_ptr<Component> component);

    void show();
    void hide();
    ModalResult showModal();
    void close();
    void release();
    bool isModal() const;
    ModalResult modalResult() const;
    void setModalResult(ModalResult result);

    // Form events, bound from the stream or set by code.
    Handler onCreate, onShow, onHide;
    CloseQueryHandler onCloseQuery;

    void setProperty(const QString& path, const stream::Value& value) override;

protected:
    // Runs after the components exist and before OnCreate: subclasses fetch
    // their published fields here.
    virtual void bindComponents() {}

private:
    [[noreturn]] void missingComponent(const QString& name) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tk
