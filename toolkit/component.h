// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Components are what form streams are made of: each has a name, belongs to
// one form, takes its properties by dotted path and may hold child components.

#include "toolkit/formstream.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tk {

class Component;
class Form;

// Every event of the game is a handler taking the sender.
using Handler = std::function<void(Component* sender)>;

// A property or child the component cannot take. The loader adds the form,
// component and property to the message.
class PropertyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const QString& name() const { return name_; }
    virtual void setName(const QString& name) { name_ = name; }

    // The form that owns this component (the form itself for a form).
    Form* form() const { return form_; }
    void setForm(Form* form) { form_ = form; }

    // The component this one was nested in within its stream (null for a form).
    Component* parentComponent() const { return parent_; }

    // Sets one property read from a stream. Throws PropertyError for an
    // unknown path or a value of the wrong type.
    virtual void setProperty(const QString& path, const stream::Value& value);

    // Takes a component that the stream nests inside this one; the default
    // refuses children.
    virtual void insertChild(Component* child);

    // Runs once, after the whole stream of the form has been read.
    virtual void loaded() {}

    // A picture property's value drawn for a screen of `ratio` device pixels
    // to the form's pixel (read from the form's stream of that scale, and
    // already scaled to the ratio when it is fractional): shown in place of
    // the property's own picture on such a screen. Throws PropertyError for a
    // property that holds no picture or a picture that does not fit.
    virtual void setScaledPicture(const QString& path, const stream::Value& value, double ratio);
    // Back to the pictures of the form's own stream everywhere.
    virtual void clearScaledPictures() {}

protected:
    void setParentComponent(Component* parent) { parent_ = parent; }

    // The form's handler named by an event property's identifier; throws
    // PropertyError when the form has no handler of that name.
    Handler handlerFor(const stream::Value& value) const;

    [[noreturn]] static void unknownProperty(const QString& path);
    [[noreturn]] static void wrongType(const QString& path);

    // Typed readers for setters; they throw PropertyError on a wrong type.
    static int intValue(const QString& path, const stream::Value& v);
    static bool boolValue(const QString& path, const stream::Value& v);
    static QString stringValue(const QString& path, const stream::Value& v);
    static QString identValue(const QString& path, const stream::Value& v);

private:
    friend class Form;
    QString name_;
    Form* form_ = nullptr;
    Component* parent_ = nullptr;
};

// Makes components by their stream class name ("TButton", "TTimer", ...).
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static ComponentRegistry& instance();

    void add(const QString& className, Factory factory);
    bool has(const QString& className) const;
    // Null when the class is not registered.
    std::unique_ptr<Component> create(const QString& className) const;

    template <class T> void add(const QString& className) {
        add(className, [] { return std::make_unique<T>(); });
    }

private:
    ComponentRegistry();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Each area of the toolkit registers the classes it provides; the registry
// calls all of them when it is first used.
void registerCoreComponents(ComponentRegistry&);    // forms' timers and menus
void registerControlComponents(ComponentRegistry&); // visual controls and the field view
void registerMediaComponents(ComponentRegistry&);   // sound players

} // namespace tk
