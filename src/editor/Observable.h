#pragma once
// Observable properties of the editor state: one template for every property, so each one
// announces its own changes by name and follows one rule.
//
// Rule: a property whose type has equality notifies only when an assignment changes the
// value; a property declared with Notify::always (documents, lists of records, handles)
// notifies on every assignment. Observers hear propertyChanged(name) after the value is
// stored, on the GUI thread.

#include <QObject>

#include <functional>
#include <utility>

namespace zavoro::editor {

class PropertyOwner : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // `name` is the property's name, a literal that lives as long as the program.
    void propertyChanged(const char* name);

protected:
    template <class, int, class> friend class Property;
    void announce(const char* name) { emit propertyChanged(name); }
};

namespace Notify {
inline constexpr int onChange = 0;
inline constexpr int always = 1;
} // namespace Notify

template <class T, int rule = Notify::onChange, class Equal = std::equal_to<>> class Property {
public:
    Property(PropertyOwner* owner, const char* name, T initial = T{})
        : owner_(owner), name_(name), value_(std::move(initial)) {}
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    const T& operator()() const { return value_; }
    const T& get() const { return value_; }
    const char* name() const { return name_; }

    // Stores the value; gives whether observers were told.
    bool set(T value) {
        if constexpr (rule == Notify::onChange) {
            if (Equal{}(value_, value)) {
                value_ = std::move(value);
                return false;
            }
        }
        value_ = std::move(value);
        owner_->announce(name_);
        return true;
    }

    // Changes the value in place and always tells the observers (sets edited in place).
    template <class F> void modify(F&& change) {
        std::forward<F>(change)(value_);
        owner_->announce(name_);
    }

private:
    PropertyOwner* owner_;
    const char* name_;
    T value_;
};

// A part of an owner's properties declared on its own: a base class of the owner's class,
// after PropertyOwner, whose properties are `P<bool> running{owner_, "running", false};`.
class PropertyGroup {
protected:
    explicit PropertyGroup(PropertyOwner* owner) : owner_(owner) {}
    template <class T> using P = Property<T>;
    template <class T> using PA = Property<T, Notify::always>;
    PropertyOwner* owner_;
};

} // namespace zavoro::editor
