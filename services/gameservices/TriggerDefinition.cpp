#include "services/gameservices/TriggerDefinition.h"

// Each record's fields in their order (see JsonFields in JsonRecord.h).
template <typename Fields, typename Member>
static void JsonFields(Fields& fields, Member& member)
    requires std::same_as<std::remove_const_t<Member>, triggerAccumulator>
{
    fields.Required("event", member.event)
        .Required("argument", member.argument)
        .Required("threshold", member.threshold)
        .Required("reset", member.resetEvents);
}

template <typename Fields, typename Member>
static void JsonFields(Fields& fields, Member& member)
    requires std::same_as<std::remove_const_t<Member>, triggerTimedAccumulator>
{
    fields.Required("event", member.event)
        .Required("argument", member.argument)
        .Required("threshold", member.threshold)
        .Required("seconds", member.seconds)
        .Required("reset", member.resetEvents);
}

template <typename Fields, typename Member>
static void JsonFields(Fields& fields, Member& member)
    requires std::same_as<std::remove_const_t<Member>, triggerMinimumValue> ||
             std::same_as<std::remove_const_t<Member>, triggerMaximumValue>
{
    fields.Required("event", member.event).Required("argument", member.argument).Required("threshold", member.threshold);
}

template <typename Fields, typename Definition>
static void JsonFields(Fields& fields, Definition& definition)
    requires std::same_as<std::remove_const_t<Definition>, trigger>
{
    fields.Optional("accumulator", definition.accumulator)
        .Optional("timed_accumulator", definition.timedAccumulator)
        .Optional("minimum_value", definition.minimumValue)
        .Optional("maximum_value", definition.maximumValue);
}

bool DecodeJson(const tJson& json, triggerAccumulator& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, triggerTimedAccumulator& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, triggerMinimumValue& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, triggerMaximumValue& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

bool DecodeJson(const tJson& json, trigger& out, const std::string& where, std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

tJson EncodeJson(const triggerAccumulator& member) { return EncodeJsonRecord(member); }

tJson EncodeJson(const triggerTimedAccumulator& member) { return EncodeJsonRecord(member); }

tJson EncodeJson(const triggerMinimumValue& member) { return EncodeJsonRecord(member); }

tJson EncodeJson(const triggerMaximumValue& member) { return EncodeJsonRecord(member); }

tJson EncodeJson(const trigger& definition) { return EncodeJsonRecord(definition); }
