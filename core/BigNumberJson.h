#pragma once
// JSON form of a BigNumber: {"value":1.2,"order":2}, and for a number that the pair does not give back
// exactly its digits as well, {"value":1.2,"order":2,"exact":"1234567"}, so that reading it back loses
// nothing. Reading takes the digits when their own pair is the one stored (a pair edited by hand wins
// over them), else rebuilds the integer from the pair.
#include "core/JsonWriter.h"
#include "economy/BigNumber.h"
#include "economy/FloatText.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Kelvane::Tools {

// The saved records' writer.
inline void WriteBigNumber(JsonWriter& writer, const BigNumber& number) {
    const BigNumber::WrittenPair pair = number.PairToWrite();
    writer.BeginObject();
    writer.Key("value").Float(pair.value);
    writer.Key("order").Int(static_cast<std::int32_t>(pair.order));
    if (!pair.exact) {
        std::array<char, 20> buffer;
        const std::string_view digits = number.ShortFullText(buffer);
        if (!digits.empty())
            writer.Key("exact").String(digits);
        else
            writer.Key("exact").String(number.ToString(BigNumber::FORMAT_FULL));
    }
    writer.EndObject();
}

// Scene and asset fields (BigNumberField.h); the same members as WriteBigNumber.
template <class BasicJsonType> void to_json(BasicJsonType& json, const BigNumber& number) {
    json = BasicJsonType::object();
    json["value"] = FloatAsShortestDouble(number.value);
    json["order"] = static_cast<std::int32_t>(number.order);
    if (!number.SavedPairIsExact())
        json["exact"] = number.ToString(BigNumber::FORMAT_FULL);
}

template <class BasicJsonType> void from_json(const BasicJsonType& json, BigNumber& number) {
    if (!json.is_object())
        throw std::runtime_error("BigNumber: expected an object with members 'value' and 'order'");
    const auto value = json.find("value");
    if (value == json.end())
        throw std::runtime_error("BigNumber: member 'value' is missing");
    if (!value->is_number())
        throw std::runtime_error("BigNumber: member 'value' must be a number");
    const double wide = value->template get<double>();
    if (!(std::fabs(wide) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw std::runtime_error("BigNumber: member 'value' is out of the range of a float");
    const auto order = json.find("order");
    if (order == json.end())
        throw std::runtime_error("BigNumber: member 'order' is missing");
    if (!order->is_number_integer())
        throw std::runtime_error("BigNumber: member 'order' must be an integer");
    const auto orderIndex = order->template get<std::int64_t>();
    if (orderIndex < 0 || orderIndex >= kNumberOrderCount)
        throw std::runtime_error("BigNumber: member 'order' must be from 0 to 30, not " +
                                 std::to_string(orderIndex));
    const auto pairValue = static_cast<float>(wide);
    const auto pairOrder = static_cast<NumberOrder>(orderIndex);
    // Digits of another kind than text are as good as absent: the pair keeps its meaning.
    const auto exact = json.find("exact");
    if (exact != json.end() && exact->is_string())
        number = BigNumber::FromSaved(pairValue, pairOrder,
                                      exact->template get_ref<const typename BasicJsonType::string_t&>());
    else
        number = BigNumber::FromSaved(pairValue, pairOrder);
}

} // namespace Kelvane::Tools
