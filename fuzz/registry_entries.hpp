// The converter targets' view of the label registry: the first entry of each distinct decoder
// or encoder, so that a converter added to the registry is fuzzed without a change there.
#pragma once

#include <algorithm>
#include <qorvi/converters/decoders.hpp>
#include <vector>

namespace Fuzz {

// The first registry entry of each distinct value of Member (&Registry_Entry::Factory for the
// decoders, &Registry_Entry::Encoder for the encoders).
template <auto Member>
const std::vector<const Qorvi::Strings::Converters::Decoders::Registry_Entry*>& Distinct_Entries() {
    using Entry = Qorvi::Strings::Converters::Decoders::Registry_Entry;
    static const std::vector<const Entry*> found = [] {
        std::vector<const Entry*> result;
        for (const Entry& entry : Qorvi::Strings::Converters::Decoders::Registry()) {
            const bool known = std::any_of(result.begin(), result.end(), [&](const Entry* e) {
                return e->*Member == entry.*Member;
            });
            if (!known) {
                result.push_back(&entry);
            }
        }
        return result;
    }();
    return found;
}

} // namespace Fuzz
