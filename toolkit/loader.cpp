// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/loader.h"

#include "toolkit/form.h"

#include <map>
#include <vector>

namespace tk {

namespace {

// Turns a stream tree into a form's components in two passes. The first walks the tree depth
// first: create() makes a component, hands it to the form, sets its properties and then recurses
// into its children. The second calls loaded() on each in creation order, with pathOf_ still able
// to name the one that fails. Errors leave through fail() as stream::StreamError.
class Loader {
public:
    Loader(Form& form, const QString& resource) : form_(form), resource_(resource) {}

    void run(const stream::Node& root) {
        QString path = root.name.isEmpty() ? QStringLiteral("?") : root.name;
        // Checked before the form is touched, so a wrong resource changes nothing in it.
        if (root.className.compare(resource_, Qt::CaseInsensitive) != 0)
            fail(path, QString(), QStringLiteral("class %1 does not match the resource").arg(root.className));
        form_.setForm(&form_);
        form_.setName(root.name);
        created_.push_back(&form_);
        setProperties(form_, root, path);
        for (const stream::Node& child : root.children)
            create(form_, child, path);
        // Waiting for the whole tree lets loaded() rely on properties and components that come
        // later in the stream.
        for (Component* c : created_) {
            try {
                c->loaded();
            } catch (const std::exception& e) {
                // The form itself has no entry in pathOf_, so its errors use the root's path.
                fail(pathOf_.count(c) ? pathOf_[c] : path, QString(), QString::fromUtf8(e.what()));
            }
        }
    }

private:
    [[noreturn]] void fail(const QString& path, const QString& property, const QString& what) const {
        // For resource R, path F.B, property Left and text "bad", the message reads "R: component
        // F.B, property Left: bad".
        QString message = resource_ + QStringLiteral(": component ") + path;
        if (!property.isEmpty())
            message += QStringLiteral(", property ") + property;
        throw stream::StreamError((message + QStringLiteral(": ") + what).toStdString());
    }

    void setProperties(Component& component, const stream::Node& node, const QString& path) {
        for (const stream::Property& p : node.properties) {
            try {
                component.setProperty(p.name, p.value);
            } catch (const std::exception& e) {
                fail(path, p.name, QString::fromUtf8(e.what()));
            }
        }
    }

    void create(Component& parent, const stream::Node& node, const QString& parentPath) {
        const QString path = parentPath + QLatin1Char('.') + node.name;
        // Names are looked up in the whole form, not just under the parent. Unnamed components
        // skip the check, so there may be several.
        if (!node.name.isEmpty() && form_.find(node.name))
            fail(path, QString(), QStringLiteral("a second component named %1").arg(node.name));
        std::unique_ptr<Component> made = ComponentRegistry::instance().create(node.className);
        if (!made)
            fail(path, QString(), QStringLiteral("unknown class %1").arg(node.className));
        // The plain pointer is taken before ownership moves to the form. If a step before adopt()
        // throws, `made` still destroys the component.
        Component* component = made.get();
        try {
            component->setForm(&form_);
            component->setName(node.name);
            form_.adopt(std::move(made));
            parent.insertChild(component);
        } catch (const std::exception& e) {
            fail(path, QString(), QString::fromUtf8(e.what()));
        }
        created_.push_back(component);
        pathOf_[component] = path;
        setProperties(*component, node, path);
        for (const stream::Node& child : node.children)
            create(*component, child, path);
    }

    Form& form_;
    // A reference to the caller's string: a Loader must not outlive the loadForm call that made
    // it.
    const QString& resource_;
    std::vector<Component*> created_; // in creation order, the form first
    std::map<Component*, QString> pathOf_;
};

} // namespace

void loadForm(Form& form, const stream::Node& root, const QString& resource) {
    Loader(form, resource).run(root);
}

} // namespace tk
