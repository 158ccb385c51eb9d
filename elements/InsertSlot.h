#pragma once

#include <QString>
#include <cstdint>

#include "basics/RuntimeError.h"
#include "forms/ControlArray.h"

namespace elements {

// The index that the next insert of one kind of element fills. Normally that is the
// counter itself; a counter recomputed while removals had left gaps can point at an
// element that still exists, and an insert must never take that one over, so it goes
// above the highest element instead. The counter has to move past the new index
// afterwards, so an index at the top of the 16-bit range cannot be handed out: the insert
// is refused before anything has been done.
template <class T>
int16_t SlotForInsert(const forms::ControlArray<T>& elements, int16_t counter,
                      const QString& kind) {
    int index = counter;
    if (index < 1 || elements.IsLoaded(index)) index = elements.UBound() + 1;
    if (index >= 32767)
        throw basics::RuntimeError(
            basics::err::Overflow,
            QStringLiteral("No more %1 elements can be added to this design: their numbering has "
                           "reached its limit of 32767.")
                .arg(kind));
    return int16_t(index);
}

}  // namespace elements
