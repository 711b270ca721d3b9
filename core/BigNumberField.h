/*
 * Plugs big numbers into the reflection system's fields by handing reading and writing to the
 * shared JSON conversions.
 */
#pragma once
// Lets scene and asset fields be big numbers, written {"value":1.2,"order":2} like the saved records.
#include "core/BigNumberJson.h"
#include "economy/BigNumber.h"
#include "engine/Reflection.h"

template <> struct engine::FieldCodec<Kelvane::Tools::BigNumber> {
    static void Read(Kelvane::Tools::BigNumber& out, const Json& j, LoadContext& ctx) {
        // from_json assigns only as its last step, so after a throw this is still a default
        // number, and out receives that if Fail returns.
        Kelvane::Tools::BigNumber number;
        try {
            from_json(j, number);
        } catch (const std::exception& e) {
            ctx.Fail(e.what());
        }
        out = number;
    }
    static void Copy(Kelvane::Tools::BigNumber& dst, const Kelvane::Tools::BigNumber& src,
                     const CopyContext&) {
        dst = src;
    }
    static Json Write(const Kelvane::Tools::BigNumber& v) { return v; }
};
