#pragma once

// The closed set of element kinds. Each kind has one home (design/<Kind>Element.h: its value,
// control, counters and file form; elements/<Kind>Elements.h: its commands); what all kinds
// share is written once over this list, and a kind added here is named by the compiler at
// every visit that does not handle it yet.

#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

#include "design/PictureElement.h"
#include "design/TextElement.h"
#include "design/TrackListElement.h"

namespace design {

// An element of the design as a value, of whichever kind it is.
using Item = std::variant<TextItem, PictureItem, TrackListItem>;

constexpr size_t KindCount = std::variant_size_v<Item>;

// The kind of an item type.
template <class I>
using KindOf = typename I::Kind;

// Calls f(Kind{}) for each kind, in the list's order.
template <class F>
void ForEachKind(F&& f) {
    [&]<size_t... N>(std::index_sequence<N...>) {
        (f(KindOf<std::variant_alternative_t<N, Item>>{}), ...);
    }
    (std::make_index_sequence<KindCount>{});
}

// The position of a kind in the list.
template <class Kind>
constexpr size_t KindIndex() {
    size_t index = 0;
    [&]<size_t... N>(std::index_sequence<N...>) {
        ((std::is_same_v<KindOf<std::variant_alternative_t<N, Item>>, Kind> ? index = N : 0), ...);
    }
    (std::make_index_sequence<KindCount>{});
    return index;
}

// The kind whose control type this is (each kind has its own).
template <class Control>
constexpr size_t ControlKindIndex() {
    size_t index = 0;
    [&]<size_t... N>(std::index_sequence<N...>) {
        ((std::is_same_v<typename KindOf<std::variant_alternative_t<N, Item>>::Control, Control>
              ? index = N
              : 0),
         ...);
    }
    (std::make_index_sequence<KindCount>{});
    return index;
}
template <class Control>
using KindOfControl = KindOf<std::variant_alternative_t<ControlKindIndex<Control>(), Item>>;

namespace detail {
template <class V>
struct Controls;
template <class... I>
struct Controls<std::variant<I...>> {
    using Ref = std::variant<typename I::Kind::Control*...>;
    using Tag = std::variant<std::monostate, typename I::Kind...>;
};
}  // namespace detail

// One loaded element's control, of whichever kind.
using ElementRef = detail::Controls<Item>::Ref;
// A kind, or none.
using KindTag = detail::Controls<Item>::Tag;

// The index of any item.
inline int16_t IndexOf(const Item& item) {
    return std::visit([](const auto& i) { return i.index; }, item);
}

// Overloaded lambdas for std::visit.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace design
