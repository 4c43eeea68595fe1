#include <kestrane/cg/language/detail/NativeFunctions.h>

namespace kestrane::cg::language {

namespace {

struct Native {
    GlslVersion version = GlslVersion::Base;
    const char* definition = nullptr; ///< For a function that is written here.
};

const std::map<std::string, Native>& natives() {
    static const std::map<std::string, Native> table{
        {"floatBitsToInt", {GlslVersion::BitEncoding}},
        {"intBitsToFloat", {GlslVersion::BitEncoding}},
        {"bitCount", {GlslVersion::BitFields}},
        {"bitfieldExtract", {GlslVersion::BitFields}},
        {"bitfieldInsert", {GlslVersion::BitFields}},
        {"bitfieldReverse", {GlslVersion::BitFields}},
        {"findLSB", {GlslVersion::BitFields}},
        {"findMSB", {GlslVersion::BitFields}},
        {"pack_2half",
         {GlslVersion::Packing,
          "float pack_2half(vec2 a) {\n    return uintBitsToFloat(packHalf2x16(a));\n}\n"}},
        {"unpack_2half",
         {GlslVersion::Packing,
          "vec2 unpack_2half(float a) {\n    return unpackHalf2x16(floatBitsToUint(a));\n}\n"}},
    };
    return table;
}

} // namespace

void prepareNative(const std::string& name, ShaderText& text) {
    const auto found = natives().find(name);
    if (found == natives().end())
        return;
    text.require(found->second.version);
    if (found->second.definition)
        text.define(name, found->second.definition);
}

} // namespace kestrane::cg::language
