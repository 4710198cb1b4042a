// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/component.h"

#include "toolkit/form.h"

#include <map>

namespace tk {

// Supplies the fallbacks and checks that components share while a form stream is read, and the
// table that makes components from stream class names. A property a subclass does not take ends in
// the base setters, which throw PropertyError. The typed readers test a value before they unpack
// it, relying on wrongType() never returning.
Component::~Component() = default;

void Component::setProperty(const QString& path, const stream::Value&) {
    unknownProperty(path);
}

void Component::setScaledPicture(const QString& path, const stream::Value&, double) {
    unknownProperty(path);
}

void Component::insertChild(Component* child) {
    throw PropertyError(
        QStringLiteral("%1 cannot hold the child %2").arg(name_, child->name()).toStdString());
}

Handler Component::handlerFor(const stream::Value& value) const {
    if (value.type != stream::ValueType::Ident)
        throw PropertyError("an event takes a handler name");
    // The lookup happens as the property is read, so setForm() must have been called before any
    // event property is set.
    if (!form_)
        throw PropertyError("the component belongs to no form");
    return form_->handler(value.text);
}

void Component::unknownProperty(const QString& path) {
    throw PropertyError(QStringLiteral("unknown property %1").arg(path).toStdString());
}

void Component::wrongType(const QString& path) {
    throw PropertyError(QStringLiteral("wrong value type for %1").arg(path).toStdString());
}

int Component::intValue(const QString& path, const stream::Value& v) {
    if (!v.isInteger())
        wrongType(path);
    return v.integer;
}

bool Component::boolValue(const QString& path, const stream::Value& v) {
    if (!v.isBool())
        wrongType(path);
    return v.boolean();
}

QString Component::stringValue(const QString& path, const stream::Value& v) {
    if (v.type != stream::ValueType::String)
        wrongType(path);
    return v.text;
}

QString Component::identValue(const QString& path, const stream::Value& v) {
    if (v.type != stream::ValueType::Ident)
        wrongType(path);
    return v.text;
}

struct ComponentRegistry::Impl {
    std::map<QString, Factory> factories;
};

ComponentRegistry::ComponentRegistry() : impl_(std::make_unique<Impl>()) {}

ComponentRegistry& ComponentRegistry::instance() {
    // Built on first use and never deleted, so it stays usable while other statics are destroyed.
    // The register functions are handed *r, because calling instance() from them would re-enter
    // this initialisation.
    static ComponentRegistry* registry = [] {
        auto* r = new ComponentRegistry;
        registerCoreComponents(*r);
        registerControlComponents(*r);
        registerMediaComponents(*r);
        return r;
    }();
    return *registry;
}

void ComponentRegistry::add(const QString& className, Factory factory) {
    // Adding a class name a second time replaces its earlier factory.
    impl_->factories[className] = std::move(factory);
}

bool ComponentRegistry::has(const QString& className) const {
    return impl_->factories.count(className) != 0;
}

std::unique_ptr<Component> ComponentRegistry::create(const QString& className) const {
    auto it = impl_->factories.find(className);
    if (it == impl_->factories.end())
        return nullptr;
    return it->second();
}

} // namespace tk
