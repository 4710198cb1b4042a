// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/menu.h"

#include "toolkit/application.h"
#include "toolkit/form.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <map>

namespace tk {

// Keeps a tree of menu items in step with the Qt actions that show them and routes key presses to
// the main form's menu. insertChild links items into the tree. Changes of structure or visibility
// then climb to the MainMenu, which refills its popups and bar, while text and state changes only
// update the item's own action. An application-wide event filter turns keys into virtual-key codes
// plus modifier flags and hands them to the menu before the receiving widget. Mouse, submenu and
// shortcut all end in MenuItem::click(), run inside the application's guard.
int virtualKeyOf(int qtKey) {
    static const std::map<int, int> keys = {
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
        {Qt::Key_Pause, 19},    {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},  {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},   {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},       {Qt::Key_Right, 39},  {Qt::Key_Down, 40},   {Qt::Key_Insert, 45},
        {Qt::Key_Delete, 46},
    };
    if (auto it = keys.find(qtKey); it != keys.end())
        return it->second;
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // the same codes
    // The function keys are consecutive in both numberings, so F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    // The event filter takes 0 as no code and lets the key pass on to its widget.
    return 0;
}

namespace {

QString shortCutText(int shortCut) {
    QString key;
    // The low byte is the key and the flags sit above it: 0x4053 is 0x53 ('S') with kShortCutCtrl,
    // shown as "Ctrl+S".
    const int vk = shortCut & 0xFF;
    if (vk >= 112 && vk <= 135)
        key = QStringLiteral("F%1").arg(vk - 111);
    else if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        key = QChar(vk);
    else
        return {}; // arrows and the like are never shown in a visible item
    // Each modifier goes in front of what is there, so the innermost comes first: Alt, Shift, Ctrl
    // end up as "Ctrl+Shift+Alt+F5".
    if (shortCut & kShortCutAlt)
        key.prepend(QLatin1String("Alt+"));
    if (shortCut & kShortCutShift)
        key.prepend(QLatin1String("Shift+"));
    if (shortCut & kShortCutCtrl)
        key.prepend(QLatin1String("Ctrl+"));
    return key;
}

// Lets menus set the stream parent of their items.
struct ParentSetter : Component {
    // Naming the member through ParentSetter satisfies C++'s rule for protected access, yet the
    // pointer still belongs to the base class and so works on any Component.
    static void set(Component* child, Component* parent) {
        (child->*(&ParentSetter::setParentComponent))(parent);
    }
};

} // namespace

MenuItem::MenuItem() = default;

// The item leaves its owner's list before the rebuild, so the refill no longer reaches an object
// that is being destroyed.
MenuItem::~MenuItem() {
    if (parentItem_) {
        std::erase(parentItem_->items_, this);
        parentItem_->rebuild();
    } else if (menu_) {
        std::erase(menu_->items_, this);
        menu_->rebuild();
    }
    // The children are not deleted here. Without this reset, their own destructors and menu()
    // would follow a pointer to a destroyed parent.
    for (MenuItem* item : items_)
        item->parentItem_ = nullptr;
}

// Only top-level items carry menu_, so the search climbs first. An item not yet linked to a menu
// gives null.
MainMenu* MenuItem::menu() const {
    const MenuItem* top = this;
    while (top->parentItem_)
        top = top->parentItem_;
    return top->menu_;
}

// Shortcut dispatch needs this walk because click() looks only at the item's own flag.
bool MenuItem::enabledInTree() const {
    for (const MenuItem* item = this; item; item = item->parentItem_)
        if (!item->enabled_)
            return false;
    return true;
}

void MenuItem::setCaption(const QString& caption) {
    const bool wasSeparator = isSeparator();
    caption_ = caption;
    // Only turning into a separator or back refills the menus; any other new caption touches just
    // this item's action.
    if (wasSeparator != isSeparator())
        rebuild();
    updateAction();
}

void MenuItem::setChecked(bool checked) {
    checked_ = checked;
    updateAction();
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    updateAction();
}

void MenuItem::setVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    rebuild();
}

void MenuItem::click() {
    if (!enabled_)
        return;
    // The check mark flips before the handler runs, so OnClick sees the new state.
    if (autoCheck_)
        setChecked(!checked_);
    if (onClick)
        onClick(this);
}

// The answer depends on whether the item has children now: a parent returns its popup's action, a
// leaf its own. rebuildNow() asks again at every refill, so a leaf that gains a child changes over
// to a popup.
QAction* MenuItem::action() {
    if (!items_.empty()) {
        if (!popup_) {
            popup_ = std::make_unique<QMenu>();
            // Opening a submenu clicks its item, as a click on it would.
            QObject::connect(popup_.get(), &QMenu::aboutToShow,
                             [this] { Application::instance().guard([this] { click(); }); });
            // Properties set before the action existed had nowhere to go, since updateAction()
            // returns when there is none; this carries them over.
            updateAction();
        }
        return popup_->menuAction();
    }
    if (!action_) {
        action_ = std::make_unique<QAction>();
        QObject::connect(action_.get(), &QAction::triggered, [this] { userTriggered(); });
        updateAction();
    }
    return action_.get();
}

void MenuItem::userTriggered() {
    // Qt flips a checkable action by itself; the item's handler decides.
    if (action_)
        action_->setChecked(checked_);
    Application::instance().guard([this] { click(); });
}

void MenuItem::updateAction() {
    QAction* a = popup_ ? popup_->menuAction() : action_.get();
    if (!a)
        return;
    QString text = caption_;
    if (const QString key = shortCutText(shortCut_); !key.isEmpty())
        text += QLatin1Char('\t') + key;
    if (popup_) {
        // A menu of the bar underlines its first letter, the key that opens it
        // with Alt; a '&' of the caption itself stays a '&'.
        QString title = caption_;
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        if (!parentItem_ && !title.isEmpty())
            title.prepend(QLatin1Char('&'));
        popup_->setTitle(title);
    } else {
        a->setText(isSeparator() ? QString() : text); // a style may draw a separator's text
    }
    a->setSeparator(isSeparator());
    a->setCheckable(checked_ || autoCheck_);
    a->setChecked(checked_);
    a->setEnabled(enabled_);
}

// An item outside any menu has nothing to refill; its turn comes when it, or the parent above it,
// is inserted into one.
void MenuItem::rebuild() {
    if (MainMenu* m = menu())
        m->rebuild();
}

void MenuItem::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Caption"))
        setCaption(stringValue(path, value));
    else if (path == QLatin1String("ShortCut"))
        setShortCut(intValue(path, value));
    else if (path == QLatin1String("Checked"))
        setChecked(boolValue(path, value));
    else if (path == QLatin1String("Enabled"))
        setEnabled(boolValue(path, value));
    else if (path == QLatin1String("Visible"))
        setVisible(boolValue(path, value));
    else if (path == QLatin1String("AutoCheck"))
        autoCheck_ = boolValue(path, value);
    else if (path == QLatin1String("OnClick"))
        onClick = handlerFor(value);
    else if (path == QLatin1String("Tag") || path == QLatin1String("GroupIndex"))
        intValue(path, value);
    else if (path == QLatin1String("Hint"))
        stringValue(path, value);
    else if (path == QLatin1String("RadioItem"))
        boolValue(path, value);
    else
        unknownProperty(path);
}

void MenuItem::insertChild(Component* child) {
    auto* item = dynamic_cast<MenuItem*>(child);
    if (!item) {
        Component::insertChild(child);
        return;
    }
    // The links in both directions must stand before rebuild(), which climbs parentItem_ to find
    // the menu and then walks items_ down again.
    ParentSetter::set(item, this);
    item->parentItem_ = this;
    items_.push_back(item);
    rebuild();
}

struct MainMenu::Impl {
    // The pointer turns null by itself when the bar is deleted elsewhere, so the tests of it below
    // hold even if the bar goes before the menu.
    QPointer<QMenuBar> bar;
};

MainMenu::MainMenu() : impl_(std::make_unique<Impl>()) {
    installKeyDispatch();
}

MainMenu::~MainMenu() {
    // Items may outlive the menu; with menu_ cleared, their destructors no longer reach back into
    // it.
    for (MenuItem* item : items_)
        item->menu_ = nullptr;
    if (impl_->bar)
        impl_->bar->clear();
}

MenuItem* MainMenu::findShortCut(int shortCut) const {
    // Items without a shortcut store 0, so searching for it would match the first of them.
    if (shortCut == 0)
        return nullptr;
    std::function<MenuItem*(const std::vector<MenuItem*>&)> search =
        [&](const std::vector<MenuItem*>& items) {
            for (MenuItem* item : items) {
                // A parent is tested before its children, and hidden or disabled items match too.
                if (item->shortCut() == shortCut)
                    return item;
                if (MenuItem* found = search(item->items()))
                    return found;
            }
            return static_cast<MenuItem*>(nullptr);
        };
    return search(items_);
}

bool MainMenu::dispatchShortCut(int shortCut) {
    MenuItem* item = findShortCut(shortCut);
    // Only the first match counts: if it is disabled, a later item with the same shortcut is not
    // tried and the key is left unhandled.
    if (!item || !item->enabledInTree())
        return false;
    // For Save inside File the chain is File, Save. A parent's handler thus runs first and can
    // still disable the item, in which case click() does nothing although the key counts as
    // handled.
    std::vector<MenuItem*> chain;
    for (MenuItem* i = item; i; i = i->parentItem())
        chain.insert(chain.begin(), i);
    for (MenuItem* i : chain)
        Application::instance().guard([i] { i->click(); });
    return true;
}

bool MainMenu::openByAccessKey(QChar letter) {
    QMenuBar* bar = impl_->bar;
    if (!bar || !bar->isVisible() || letter.isNull())
        return false;
    // The first fitting item in menu order wins, whatever the case: 'g' opens "Game". Items
    // without children are passed over because they have no popup to open.
    for (MenuItem* item : items_) {
        // The captions stay as they are: no '&' in them, no underline.
        if (!item->visible_ || !item->enabled_ || item->items_.empty() || item->caption_.isEmpty() ||
            item->caption_.front().toUpper() != letter.toUpper())
            continue;
        bar->setActiveAction(item->action());
        return true;
    }
    return false;
}

void MainMenu::attach(QMenuBar* bar) {
    // The previous bar is emptied first, so the items do not stay behind in it.
    if (impl_->bar && impl_->bar != bar)
        impl_->bar->clear();
    impl_->bar = bar;
    rebuildNow();
}

QMenuBar* MainMenu::bar() const {
    return impl_->bar;
}

// Each item read from the stream would refill every popup made so far.
void MainMenu::rebuild() {
    // A menu without a form refills at once. During loading only the flag is set, and loaded()
    // does a single refill for however many items were read.
    if (form() && form()->loading()) {
        rebuildPending_ = true;
        return;
    }
    rebuildNow();
}

void MainMenu::loaded() {
    if (rebuildPending_)
        rebuildNow();
}

void MainMenu::rebuildNow() {
    rebuildPending_ = false;
    // Actions are only removed and added again, never deleted here, so a
    // handler may change the menu while one of its popups is open.
    std::function<void(MenuItem*)> fill = [&](MenuItem* item) {
        item->action();       // an item with children gets its popup here
        item->updateAction(); // whether it is a menu of the bar is known by now
        if (item->popup_) {
            item->popup_->clear();
            for (MenuItem* child : item->items_) {
                fill(child);
                if (child->visible_)
                    item->popup_->addAction(child->action());
            }
        }
    };
    for (MenuItem* item : items_)
        fill(item);
    if (!impl_->bar)
        return;
    impl_->bar->clear();
    for (MenuItem* item : items_)
        if (item->visible_)
            impl_->bar->addAction(item->action());
    impl_->bar->setVisible(!impl_->bar->actions().isEmpty());
}

void MainMenu::setProperty(const QString& path, const stream::Value& value) {
    if (path == QLatin1String("Left") || path == QLatin1String("Top") || path == QLatin1String("Tag"))
        intValue(path, value); // where the designer placed it
    else if (path == QLatin1String("AutoHotkeys") || path == QLatin1String("AutoLineReduction") ||
             path == QLatin1String("BiDiMode"))
        identValue(path, value);
    else if (path == QLatin1String("OwnerDraw") || path == QLatin1String("ParentBiDiMode"))
        boolValue(path, value);
    else
        unknownProperty(path);
}

void MainMenu::insertChild(Component* child) {
    auto* item = dynamic_cast<MenuItem*>(child);
    if (!item) {
        Component::insertChild(child);
        return;
    }
    ParentSetter::set(item, this);
    // Setting menu_ instead of parentItem_ marks the item as top level; menu() and the item's
    // destructor rely on that difference.
    item->menu_ = this;
    items_.push_back(item);
    rebuild();
}

namespace {

// The code virtualKeyOf() gives F10: 112 + 9. Comparing a whole shortcut with it also demands that
// no modifier is held.
constexpr int kF10 = 121;

// The keys of the letters as X11 and Wayland number them (xkb key codes), with
// the Latin letter and the Russian letter each carries on a standard keyboard:
// the key a letter is typed with whatever the layout in use.
struct LetterKey {
    quint32 code;
    char latin;
    char16_t russian;
};
constexpr LetterKey kLetterKeys[] = {
    {24, 'Q', u'Й'}, {25, 'W', u'Ц'}, {26, 'E', u'У'}, {27, 'R', u'К'}, {28, 'T', u'Е'}, {29, 'Y', u'Н'},
    {30, 'U', u'Г'}, {31, 'I', u'Ш'}, {32, 'O', u'Щ'}, {33, 'P', u'З'}, {34, 0, u'Х'},   {35, 0, u'Ъ'},
    {38, 'A', u'Ф'}, {39, 'S', u'Ы'}, {40, 'D', u'В'}, {41, 'F', u'А'}, {42, 'G', u'П'}, {43, 'H', u'Р'},
    {44, 'J', u'О'}, {45, 'K', u'Л'}, {46, 'L', u'Д'}, {47, 0, u'Ж'},   {48, 0, u'Э'},   {49, 0, u'Ё'},
    {52, 'Z', u'Я'}, {53, 'X', u'Ч'}, {54, 'C', u'С'}, {55, 'V', u'М'}, {56, 'B', u'И'}, {57, 'N', u'Т'},
    {58, 'M', u'Ь'}, {59, 0, u'Б'},   {60, 0, u'Ю'},
};
const LetterKey* letterKey(const QKeyEvent* key) {
    for (const LetterKey& k : kLetterKeys)
        if (k.code == key->nativeScanCode())
            return &k;
    return nullptr;
}

// Alt is held: the menu bar underlines the letters that open its menus.
bool altHeld = false;

class KeyDispatch : public QObject {
public:
    using QObject::QObject;

protected:
    static bool navigating(const QMenuBar* bar) { return bar && bar->activeAction(); }

    static QMenuBar* mainBar() {
        Form* main = Application::instance().mainForm();
        return main && main->menu() ? main->menu()->bar() : nullptr;
    }

    static void setAltHeld(bool held) {
        if (held == altHeld)
            return;
        altHeld = held;
        if (QMenuBar* bar = mainBar())
            bar->update();
    }

    // Esc in a menu of the bar closes it and leaves the bar at once, so the
    // next key is the game's again (Qt would keep the bar highlighted and
    // waiting for a second Esc).
    static bool closeBarMenu(QKeyEvent* key) {
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QMenuBar* bar = mainBar();
        if (!popup || !bar || !bar->actions().contains(popup->menuAction()))
            return false;
        popup->hide();
        if (bar->hasFocus() || navigating(bar)) {
            QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &leave);
        }
        return true;
    }

    // Alt with a letter: the menu whose caption starts with that letter, else
    // the one whose letter is on the same key of a Russian keyboard (Alt+B with
    // a Latin layout opens "Игра" as Alt+И does).
    static bool openByAccessKey(MainMenu& menu, const QKeyEvent* key) {
        if (key->isAutoRepeat())
            return false;
        const QString text = key->text();
        const QChar letter = !text.isEmpty() && text.front().isLetter()             ? text.front()
                             : key->key() < 0x10000 && QChar(key->key()).isLetter() ? QChar(key->key())
                                                                                    : QChar();
        if (menu.openByAccessKey(letter))
            return true;
        const LetterKey* physical = letterKey(key);
        return physical && menu.openByAccessKey(QChar(physical->russian));
    }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
                setAltHeld(false);
            return false;
        }
        if (event->type() == QEvent::ApplicationDeactivate || event->type() == QEvent::FocusOut) {
            setAltHeld(false);
            return false;
        }
        // Qt's own Alt+letter of a menu title would open it past the checks
        // below; the key goes the same way as every other Alt+letter.
        if (event->type() == QEvent::Shortcut && receiver == mainBar()) {
            const QKeySequence keys = static_cast<QShortcutEvent*>(event)->key();
            if (keys.count() == 1 && (keys[0].keyboardModifiers() & Qt::AltModifier)) {
                QKeyEvent key(QEvent::KeyPress, keys[0].key(), keys[0].keyboardModifiers());
                if (Application::instance().mainWindowTakesInput())
                    openByAccessKey(*Application::instance().mainForm()->menu(), &key);
                return true;
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress || !receiver->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        setAltHeld(key->key() == Qt::Key_Alt || (key->modifiers() & Qt::AltModifier));
        if (closeBarMenu(key))
            return true;
        // An open popup menu, or the menu bar while it highlights an item, has the
        // keyboard to itself. A bar that kept the focus after its menu closed does
        // not: the game's keys would be lost until something else took the focus.
        if (QApplication::activePopupWidget() || navigating(qobject_cast<QMenuBar*>(receiver)) ||
            navigating(qobject_cast<QMenuBar*>(QApplication::focusWidget())))
            return false;
        // Keys of other programs' windows (the help viewer) are theirs.
        if (!Form::ofWindow(static_cast<QWidget*>(receiver)->window()))
            return false;
        auto& app = Application::instance();
        Form* main = app.mainForm();
        if (!main || !main->menu() || !app.mainWindowTakesInput())
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier &&
            openByAccessKey(*main->menu(), key))
            return true;
        int vk = virtualKeyOf(key->key());
        // A letter of another alphabet is known by its key, as the Latin
        // letter that key carries: P pauses with a Russian layout too.
        if (vk == 0)
            if (const LetterKey* physical = letterKey(key); physical && physical->latin)
                vk = physical->latin;
        if (vk == 0)
            return false;
        int shortCut = vk;
        const Qt::KeyboardModifiers mods = key->modifiers();
        if (mods & Qt::ShiftModifier)
            shortCut |= kShortCutShift;
        if (mods & Qt::ControlModifier)
            shortCut |= kShortCutCtrl;
        if (mods & Qt::AltModifier)
            shortCut |= kShortCutAlt;
        if (mods & Qt::MetaModifier)
            return false; // the window system's own keys
        if (main->menu()->dispatchShortCut(shortCut))
            return true;
        // F10 opens the first menu of the bar, as the mouse would.
        if (shortCut == kF10 && !key->isAutoRepeat())
            if (QMenuBar* bar = main->menu()->bar(); bar && !bar->actions().isEmpty()) {
                bar->setActiveAction(bar->actions().first());
                return true;
            }
        return false;
    }
};

} // namespace

bool menuAccessKeysShown() {
    return altHeld;
}

void installKeyDispatch() {
    static bool installed = false;
    // Every MainMenu calls this, but the filter is added once, or each key would be dispatched
    // several times. Without an application the flag stays false, so a later menu can still
    // install it.
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new KeyDispatch(qApp));
}

} // namespace tk
