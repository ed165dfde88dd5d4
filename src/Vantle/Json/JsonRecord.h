// Records that describe their fields once, for both reading and writing JSON:
//     struct Offer {
//         std::string id;
//         int price = 0;
//         std::vector<GameResourceType> costs;
//         void Describe(JsonFields& fields) { fields("id", id)("price", price)("costs", costs); }
//     };
//     Offer offer = JsonRecord::Read<Offer>(node);     JsonRecord::Write(offer, out);
// Rule: reading never throws. A missing member, or one of the wrong kind or shape, leaves the field at its default
// value; an unreadable list element becomes the element type's default. Writing leaves out a member whose value
// equals the default-constructed record's, so a written record reads back the same (map values and list elements
// are always written). Describe must not change the record when writing.
// Forms: enumerations as numbers; floats as their shortest text; a CellPoint as [x, z]; the float points as objects
// ({"x", "z"}, {"x", "y", "z"}, {"x", "z", "rot"}); an invalid point as null; a StringHash as its number. Points
// also read from the other form (array or object), a StringHash from an object's "hash".
#pragma once

// Whole, not declared ahead: FromText below holds a parsed node.
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Vantle/Core/Collections/OrderedMap.h"
#include "Vantle/Core/Data/StringHash.h"
#include "Vantle/Core/Data/ValueTypes.h"
#include "Vantle/Json/JsonParser.h"
#include "Vantle/Json/JsonUtils.h"

class JsonFields;

template <class R>
concept JsonDescribed = requires(R& record, JsonFields& fields) {
    record.Describe(fields);
};

// Building nodes from code that sees only the declaration of the node type.
namespace JsonWrite {

using NodeHolder = std::unique_ptr<JsonNode, void (*)(JsonNode*)>;
NodeHolder NewNode();

void Null(JsonNode& out);
void Bool(JsonNode& out, bool value);
void Int(JsonNode& out, int64_t value);
void UInt(JsonNode& out, uint64_t value);
// The float's shortest text. Infinity is written as +-1e39, which reads back as infinity into a float; NaN as null.
void Float(JsonNode& out, float value);
// Infinity as the largest finite double of its sign; NaN as null.
void Double(JsonNode& out, double value);
void String(JsonNode& out, std::string_view value);
void MakeArray(JsonNode& out);
// A new null element at the end of an array.
JsonNode& Append(JsonNode& array);
void MakeObject(JsonNode& out);
// The member of that name, created null when absent.
JsonNode& Member(JsonNode& object, std::string_view name);
// Removes every member that equals the member of the same name in defaults.
void DropDefaults(JsonNode& object, const JsonNode& defaults);

}  // namespace JsonWrite

namespace JsonRead {

// The node as an integer by the rules of JsonUtils::ToLong, or none.
std::optional<int64_t> Integer(const JsonNode& node);
// The same, but none for a number with a fraction: a saved whole number holding one is damage, not a value to round.
std::optional<int64_t> Whole(const JsonNode& node);
// The same for unsigned fields, which also take integers above the signed range.
std::optional<uint64_t> Unsigned(const JsonNode& node);
// The number of elements of an array node; 0 for anything else.
size_t Size(const JsonNode& array);
const JsonNode& At(const JsonNode& array, size_t index);
bool IsNull(const JsonNode& node);

}  // namespace JsonRead

// How one C++ type reads from and writes to a node. Read leaves the value unchanged when the node does not fit.
template <class T>
struct JsonValue;

// A type cannot be put in parentheses. NOLINTBEGIN(bugprone-macro-parentheses)
#define DRAVIK_JSON_VALUE(Type)                          \
    template <>                                          \
    struct JsonValue<Type> {                             \
        static void Read(const JsonNode& node, Type& v); \
        static void Write(JsonNode& out, const Type& v); \
    }
// NOLINTEND(bugprone-macro-parentheses)
DRAVIK_JSON_VALUE(bool);
DRAVIK_JSON_VALUE(float);
DRAVIK_JSON_VALUE(double);
DRAVIK_JSON_VALUE(std::string);
DRAVIK_JSON_VALUE(CellPoint);
DRAVIK_JSON_VALUE(RealPoint);
DRAVIK_JSON_VALUE(RealPoint3d);
DRAVIK_JSON_VALUE(TransformPoint);

// The writer's converter for cell points: a point goes out as [x, z]. It writes only; cell points are read back by
// the parse function registered for them (JsonValue<CellPoint>::Read), so Read throws std::logic_error.
struct CellPointJsonConverter {
    template <class T>
    static constexpr bool CanConvert() {
        return std::is_same_v<T, CellPoint>;
    }
    static void Write(JsonNode& out, const CellPoint& point);
    [[noreturn]] static CellPoint Read(const JsonNode& node);
};

// A marker that a record may carry beside a described field. It holds no data, and nothing reads it.
struct JsonPropAttribute {};

DRAVIK_JSON_VALUE(StringHash);
#undef DRAVIK_JSON_VALUE

// The visitor handed to a record's Describe: reads members from an object node, or writes them into one.
class JsonFields {
public:
    explicit JsonFields(const JsonNode& source) : source(&source) {}
    explicit JsonFields(JsonNode& target) : target(&target) {}

    template <class T>
    JsonFields& operator()(std::string_view name, T& field) {
        if (source) {
            if (const JsonNode* node = JsonUtils::GetNode(source, name)) JsonValue<T>::Read(*node, field);
        } else {
            JsonValue<T>::Write(JsonWrite::Member(*target, name), field);
        }
        return *this;
    }

private:
    const JsonNode* source = nullptr;
    JsonNode* target = nullptr;
};

// Integers of every width; a value outside the field's range leaves it unchanged.
template <class I>
requires std::is_integral_v<I> &&(!std::is_same_v<I, bool>)struct JsonValue<I> {
    static void Read(const JsonNode& node, I& v) {
        if constexpr (std::is_unsigned_v<I>) {
            if (auto read = JsonRead::Unsigned(node); read && std::in_range<I>(*read)) v = static_cast<I>(*read);
        } else {
            if (auto read = JsonRead::Integer(node); read && std::in_range<I>(*read)) v = static_cast<I>(*read);
        }
    }
    static void Write(JsonNode& out, const I& v) {
        if constexpr (std::is_signed_v<I>)
            JsonWrite::Int(out, v);
        else
            JsonWrite::UInt(out, v);
    }
};

template <class E>
requires std::is_enum_v<E>
struct JsonValue<E> {
    static void Read(const JsonNode& node, E& v) { v = JsonUtils::ParseEnum(&node, v); }
    static void Write(JsonNode& out, const E& v) { JsonWrite::Int(out, static_cast<int64_t>(v)); }
};

template <JsonDescribed R>
struct JsonValue<R> {
    static void Read(const JsonNode& node, R& record) {
        if (!JsonUtils::IsObject(&node)) return;
        JsonFields fields(node);
        record.Describe(fields);
    }
    static void Write(JsonNode& out, const R& record) {
        JsonWrite::MakeObject(out);
        JsonFields fields(out);
        const_cast<R&>(record).Describe(fields);
        if constexpr (std::is_default_constructible_v<R> && !std::is_abstract_v<R>) {
            R defaults{};
            auto defaultNode = JsonWrite::NewNode();
            Write(*defaultNode, defaults, false);
            JsonWrite::DropDefaults(out, *defaultNode);
        }
    }

private:
    static void Write(JsonNode& out, R& record, bool) {
        JsonWrite::MakeObject(out);
        JsonFields fields(out);
        record.Describe(fields);
    }
};

template <class T>
struct JsonValue<std::vector<T>> {
    static void Read(const JsonNode& node, std::vector<T>& list) {
        if (!JsonUtils::IsList(&node)) return;
        std::vector<T> read(JsonRead::Size(node));
        for (size_t i = 0; i < read.size(); ++i) JsonValue<T>::Read(JsonRead::At(node, i), read[i]);
        list = std::move(read);
    }
    static void Write(JsonNode& out, const std::vector<T>& list) {
        JsonWrite::MakeArray(out);
        for (const T& element : list) JsonValue<T>::Write(JsonWrite::Append(out), element);
    }
};

template <class T>
struct JsonValue<std::optional<T>> {
    static void Read(const JsonNode& node, std::optional<T>& value) {
        if (JsonRead::IsNull(node)) {
            value.reset();
            return;
        }
        T read{};
        JsonValue<T>::Read(node, read);
        value = std::move(read);
    }
    static void Write(JsonNode& out, const std::optional<T>& value) {
        if (value)
            JsonValue<T>::Write(out, *value);
        else
            JsonWrite::Null(out);
    }
};

// Maps by text key, read from and written to an object. Values are never left out, whatever they hold.
template <class Map>
struct JsonMapValue {
    using V = typename std::remove_cvref_t<decltype(std::declval<Map&>().begin()->second)>;
    static void Read(const JsonNode& node, Map& map) {
        auto members = JsonUtils::Members(&node);
        if (!members) return;
        Map read;
        for (const auto& [key, member] : *members) {
            V value{};
            JsonValue<V>::Read(*member, value);
            read[key] = std::move(value);
        }
        map = std::move(read);
    }
    static void Write(JsonNode& out, const Map& map) {
        JsonWrite::MakeObject(out);
        for (const auto& [key, value] : map) JsonValue<V>::Write(JsonWrite::Member(out, key), value);
    }
};

template <class T>
struct JsonValue<OrderedMap<std::string, T>> : JsonMapValue<OrderedMap<std::string, T>> {};
template <class T>
struct JsonValue<std::map<std::string, T>> : JsonMapValue<std::map<std::string, T>> {};

// A shared record: read by the parser registered for the pointer type when there is one (polymorphic families),
// else as a new record; written through its (possibly virtual) Describe.
template <class T>
struct JsonValue<std::shared_ptr<T>> {
    static void Read(const JsonNode& node, std::shared_ptr<T>& value) {
        if (JsonRead::IsNull(node)) {
            value = nullptr;
        } else if (JsonParser::Has(typeid(std::shared_ptr<T>))) {
            value = JsonParser::ParseObject<std::shared_ptr<T>>(&node, value);
        } else if constexpr (JsonDescribed<T> && !std::is_abstract_v<T>) {
            auto read = std::make_shared<T>();
            JsonValue<T>::Read(node, *read);
            value = std::move(read);
        } else {
            value = JsonParser::ParseObject<std::shared_ptr<T>>(&node, value);
        }
    }
    static void Write(JsonNode& out, const std::shared_ptr<T>& value) {
        if (!value)
            JsonWrite::Null(out);
        else if constexpr (JsonDescribed<T>)
            JsonValue<T>::Write(out, *value);
        else if (!JsonSerializer::SerializeObject(value, out))
            JsonWrite::Null(out);
    }
};

namespace JsonRecord {

// Reads the members that the node has into the record; a node that is not an object changes nothing.
template <class R>
void Read(const JsonNode* node, R& record) {
    if (node) JsonValue<R>::Read(*node, record);
}

template <class R>
R Read(const JsonNode* node) {
    R record{};
    Read(node, record);
    return record;
}

// The record parsed from text; none (with the parse warning) for text that is not a JSON object or array.
template <class R>
std::optional<R> FromText(std::string_view text) {
    auto node = JsonUtils::Parse(text);
    if (!node) return std::nullopt;
    return Read<R>(&*node);
}

// Writes the value into the node.
template <class T>
void Write(const T& value, JsonNode& out) {
    JsonValue<T>::Write(out, value);
}

}  // namespace JsonRecord
