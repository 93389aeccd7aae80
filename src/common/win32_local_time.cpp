#include "common/local_time.h"

#include <time.h>

namespace ombrax {

void reread_time_zone() {
    _tzset();
}

LocalFields local_fields_at(std::time_t seconds) {
    LocalFields local;
    if (localtime_s(&local.fields, &seconds) != 0) {
        gmtime_s(&local.fields, &seconds);
    }
    // The offset that held then: the local fields read as if they were UTC, less the moment.
    std::tm fields = local.fields;
    const std::time_t as_utc = _mkgmtime(&fields);
    const long long offset_seconds = as_utc == -1 ? 0 : static_cast<long long>(as_utc - seconds);
    local.utc_offset_minutes = static_cast<int>(offset_seconds / 60);
    return local;
}

}  // namespace ombrax
