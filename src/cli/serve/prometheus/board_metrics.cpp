/*
 * Turns what happens to each board into Prometheus series and renders them as text for a scrape.
 * BoardMetrics creates one registry and registers the per-board families in it, then board() hands
 * out a BoardSeries that adds its own labelled series to those families. Readings, failures,
 * identity changes, alarms and log results then update the series through pointers and references
 * into the registry, which therefore has to outlive each BoardSeries and each callback made here.
 * Some series exist from the start at 0, while others appear only once there is something to
 * report.
 */
#include "cli/serve/prometheus/board_metrics.h"

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <chrono>
#include <utility>

#include "board/temperature_conversion.h"

namespace ombrax {

namespace {

// The family belongs to the registry, so the reference returned is good only as long as the
// registry is.
template <typename Builder>
auto& registered(Builder builder, const char* name, const char* help,
                 prometheus::Registry& registry) {
    return builder.Name(name).Help(help).Register(registry);
}

}  // namespace

// The registrations below dereference registry_, so the class must declare it ahead of the family
// members: members are initialised in declaration order.
BoardMetrics::BoardMetrics(std::string_view version)
    : registry_(std::make_shared<prometheus::Registry>()),
      temperature_(registered(prometheus::BuildGauge(), "ombrax_temperature_celsius",
                              "The board's latest temperature reading (exact: the register "
                              "word's whole multiple of 1/32 degree). Absent while it is down.",
                              *registry_)),
      up_(registered(prometheus::BuildGauge(), "ombrax_board_up",
                     "1 while the board's last read succeeded, else 0.", *registry_)),
      reads_(registered(prometheus::BuildCounter(), "ombrax_reads_total",
                        "Readings taken from the board.", *registry_)),
      read_errors_(registered(prometheus::BuildCounter(), "ombrax_read_errors_total",
                              "Failed firmware loads and reads of the board, by cause.",
                              *registry_)),
      last_read_(registered(prometheus::BuildGauge(), "ombrax_last_read_timestamp_seconds",
                            "When the board's latest reading was taken, in seconds since the "
                            "Unix epoch.",
                            *registry_)),
      info_(registered(prometheus::BuildGauge(), "ombrax_board_info",
                       "The board's port and USB ids (empty until it was first seen).",
                       *registry_)),
      state_(registered(prometheus::BuildGauge(), "ombrax_board_state",
                        "1 for the board's state (running, absent, failing), 0 for the others.",
                        *registry_)),
      log_writable_(registered(prometheus::BuildGauge(), "ombrax_log_writable",
                               "With --log: 1 while the board's log takes its entries, 0 while "
                               "they cannot be written (a full disk, say).",
                               *registry_)),
      log_unwritten_(registered(prometheus::BuildCounter(), "ombrax_log_unwritten_entries_total",
                                "With --log: the board's entries its log could not take.",
                                *registry_)),
      alarm_active_(registered(prometheus::BuildGauge(), "ombrax_alarm_active",
                               "With --alarm: 1 while the alarm is tripped, else 0.", *registry_)),
      alarm_trips_(registered(prometheus::BuildCounter(), "ombrax_alarm_trips_total",
                              "With --alarm: the times the alarm tripped.", *registry_)) {
    // The version is carried by the label and the value stays 1, so no reference to this gauge is
    // kept.
    registered(prometheus::BuildGauge(), "ombrax_build_info",
               "The version of ombrax-cli that serves these metrics.", *registry_)
        .Add({{"version", std::string(version)}})
        .Set(1);
}

BoardMetrics::~BoardMetrics() = default;

// Adding equal labels to a family gives back the existing series, so two calls with the same name
// would update the same series.
std::unique_ptr<BoardSeries> BoardMetrics::board(const std::string& name,
                                                 std::optional<Calibration> calibration) {
    return std::make_unique<BoardSeries>(*this, name, std::move(calibration));
}

// The counter is registered by this call, so its series is missing from the output until the
// callback has been asked for. The lambda refers to the registry's counter, not to a local that
// ends with the function.
std::function<void(std::uint64_t)> BoardMetrics::mqtt_dropped() {
    prometheus::Counter& dropped =
        registered(
            prometheus::BuildCounter(), "ombrax_mqtt_dropped_readings_total",
            "Readings not published because the MQTT broker was away or behind, or lost with "
            "its connection.",
            *registry_)
            .Add({});
    return [&dropped](std::uint64_t readings) { dropped.Increment(static_cast<double>(readings)); };
}

std::function<void(bool)> BoardMetrics::mqtt_connected() {
    // A new gauge holds 0, so the broker counts as not connected until the callback first says
    // otherwise.
    prometheus::Gauge& connected =
        registered(prometheus::BuildGauge(), "ombrax_mqtt_connected",
                   "1 while the MQTT broker is connected, else 0.", *registry_)
            .Add({});
    return [&connected](bool is) { connected.Set(is ? 1 : 0); };
}

std::string BoardMetrics::text() const {
    return prometheus::TextSerializer().Serialize(registry_->Collect());
}

// No temperature gauge is added here: its initial 0 would read as a real 0 degrees before any
// reading was taken.
BoardSeries::BoardSeries(BoardMetrics& metrics, std::string name,
                         std::optional<Calibration> calibration)
    : metrics_(metrics),
      name_(std::move(name)),
      calibration_(std::move(calibration)),
      up_(metrics.up_.Add({{"board", name_}})),
      reads_(metrics.reads_.Add({{"board", name_}})),
      last_read_(metrics.last_read_.Add({{"board", name_}})) {
    // Adding without incrementing exports each cause at 0, so that a first failure shows as a rise
    // from 0 to 1 and not as a series that starts at 1.
    for (const BoardFault fault : kBoardFaults) {
        metrics.read_errors_.Add({{"board", name_}, {"reason", std::string(fault_name(fault))}});
    }
    for (std::size_t i = 0; i < kBoardStates.size(); ++i) {
        // states_ keeps the order of kBoardStates; identify() relies on the shared index.
        states_[i] = &metrics.state_.Add(
            {{"board", name_}, {"state", std::string(state_name(kBoardStates[i]))}});
    }
}

BoardSeries::~BoardSeries() = default;

void BoardSeries::read(const Reading& reading) {
    // Null before the first reading and again after failed(), so a board that recovers gets a new
    // gauge.
    if (temperature_ == nullptr) {
        temperature_ = &metrics_.temperature_.Add({{"board", name_}});
    }
    const double exact = exact_temperature_from_register(reading.word);
    // With a calibration the gauge holds the corrected value, not the one straight from the
    // register word.
    temperature_->Set(calibration_ ? calibration_->corrected(exact) : exact);
    up_.Set(1);
    reads_.Increment();
    // Fractions of a second are kept: 1500 ms after the epoch is exported as 1.5.
    last_read_.Set(std::chrono::duration<double>(reading.taken.time_since_epoch()).count());
}

void BoardSeries::failed(BoardFault fault) {
    if (temperature_ != nullptr) {
        // Removing the series destroys the gauge, so the pointer must be cleared with it; a second
        // failure in a row then skips this step.
        metrics_.temperature_.Remove(temperature_);
        temperature_ = nullptr;
    }
    up_.Set(0);
    // Finds the counter the constructor added for this cause, as the labels are the same.
    metrics_.read_errors_.Add({{"board", name_}, {"reason", std::string(fault_name(fault))}})
        .Increment();
}

void BoardSeries::identify(const BoardIdentity& identity) {
    for (std::size_t i = 0; i < kBoardStates.size(); ++i) {
        // Set before the early returns below, so a change of state is exported even when the ids
        // are empty or unchanged.
        states_[i]->Set(kBoardStates[i] == identity.state ? 1 : 0);
    }
    // A board gone from the bus keeps the ids it was last seen with: the info series changes
    // only when another board is at the port.
    if (info_ != nullptr && identity.device_ids.empty()) {
        return;
    }
    // Ids of "1234:abcd" give vendor "1234" and product "abcd"; without a colon both labels are
    // left empty.
    const std::size_t colon = identity.device_ids.find(':');
    const bool has_ids = colon != std::string::npos;
    const std::string vendor = has_ids ? identity.device_ids.substr(0, colon) : "";
    const std::string product = has_ids ? identity.device_ids.substr(colon + 1) : "";
    // The line breaks keep the fields apart, so that different splits of the same characters do
    // not compare equal.
    const std::string labels = identity.port + '\n' + vendor + '\n' + product;
    if (info_ != nullptr && labels == info_labels_) {
        return;
    }
    // A series' labels cannot be changed, so the old one is removed first; otherwise the board
    // would show two identities, both at 1.
    if (info_ != nullptr) {
        metrics_.info_.Remove(info_);
    }
    info_ = &metrics_.info_.Add({{"board", name_},
                                 {"port", identity.port},
                                 {"vendor_id", vendor},
                                 {"product_id", product}});
    info_->Set(1);
    info_labels_ = labels;
}

// The position of a rule here is the index alarm() expects. A further call appends its rules after
// the earlier ones.
void BoardSeries::alarms(const std::vector<std::string>& rules) {
    for (const std::string& rule : rules) {
        const prometheus::Labels labels{{"board", name_}, {"alarm", rule}};
        alarms_.push_back(
            {&metrics_.alarm_active_.Add(labels), &metrics_.alarm_trips_.Add(labels)});
    }
}

// An index without a rule is ignored. Each call with active true counts as a trip, so two in a row
// add 2 even if the alarm never cleared between them.
void BoardSeries::alarm(std::size_t alarm, bool active) {
    if (alarm >= alarms_.size()) {
        return;
    }
    alarms_[alarm].active->Set(active ? 1 : 0);
    if (active) {
        alarms_[alarm].trips->Increment();
    }
}

void BoardSeries::logged(bool written) {
    // Both series are added at the first log result, so a board that reports none exports neither,
    // and one whose first entry was written shows 0 unwritten.
    if (log_writable_ == nullptr) {
        log_writable_ = &metrics_.log_writable_.Add({{"board", name_}});
        log_unwritten_ = &metrics_.log_unwritten_.Add({{"board", name_}});
    }
    log_writable_->Set(written ? 1 : 0);
    if (!written) {
        log_unwritten_->Increment();
    }
}

}  // namespace ombrax
