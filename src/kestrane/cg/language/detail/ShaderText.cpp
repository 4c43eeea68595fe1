#include <kestrane/cg/language/detail/ShaderText.h>

#include <kestrane/cg/language/detail/Words.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace kestrane::cg::language {

namespace {

std::string floatText(double value) {
    if (std::isnan(value))
        return "(0.0 / 0.0)";
    if (std::isinf(value))
        return value < 0 ? "(-1.0 / 0.0)" : "(1.0 / 0.0)";
    std::array<char, 32> buffer{};
    std::string text(buffer.data(),
                     std::to_chars(buffer.data(), buffer.data() + buffer.size(), float(value)).ptr);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text[0] == '-' ? "(" + text + ")" : text;
}

bool isEmptyArray(const Type& type) {
    return type.kind == TypeKind::Array && type.length == 0;
}

} // namespace

std::string ShaderText::type(const Type& type) {
    if (type.kind == TypeKind::Void)
        return "void";
    if (type.kind == TypeKind::Struct)
        return structName(type);
    if (type.kind == TypeKind::Array && !isEmptyArray(type)) {
        if (type.element->kind == TypeKind::Array)
            require(GlslVersion::NestedArrays);
        std::string text = this->type(*type.element);
        return text.insert(std::min(text.find('['), text.size()),
                           "[" + std::to_string(type.length) + "]");
    }
    if (!type.isNumeric())
        return "int";
    if (type.rows > 1 && type.columns > 1)
        return "mat" + std::to_string(type.rows) +
               (type.rows == type.columns ? "" : "x" + std::to_string(type.columns));

    const bool isFloat = type.kind == TypeKind::Matrix || isFloating(type.scalar);
    const std::string scalar = isFloat ? "float" : scalarType(type.scalar)->name;
    if (scalar == "uint")
        require(GlslVersion::Integers);
    if (type.componentCount == 1)
        return scalar;
    return scalar.substr(0, isFloat ? 0 : 1) + "vec" + std::to_string(type.componentCount);
}

std::string ShaderText::structName(const Type& type) {
    const std::string& text =
        structNames_.try_emplace(type.name, name('S', int(structNames_.size()), type.name))
            .first->second;
    if (!declaredStructs_.insert(type.name).second)
        return text;
    std::string fields = type.fields.empty() ? "    int unused;\n" : "";
    for (int i = 0; i < memberCount(type); ++i)
        fields +=
            "    " + this->type(*type.fields[i].type) + " " + member(type, i).substr(1) + ";\n";
    structs_ += "struct " + text + " {\n" + fields + "};\n";
    return text;
}

std::string ShaderText::number(double value, ScalarKind scalar) {
    if (isFloating(scalar))
        return floatText(value);
    if (scalar == ScalarKind::Bool)
        return value != 0 ? "true" : "false";
    if (value == std::numeric_limits<int>::min())
        return "(-2147483647 - 1)";
    const std::string text = std::to_string(static_cast<long long>(value));
    if (scalar == ScalarKind::Int)
        return value < 0 ? "(" + text + ")" : text;
    require(GlslVersion::Integers);
    return text + "u";
}

std::string ShaderText::constant(const Type& type, const double* numbers) {
    std::vector<std::string> parts;
    if (type.isNumeric()) {
        const bool isMatrix = type.kind == TypeKind::Matrix;
        for (int i = 0; i < (numbers ? type.componentCount : 1); ++i)
            parts.push_back(
                number(numbers ? numbers[i] : 0, isMatrix ? ScalarKind::Float : type.scalar));
        if (!isMatrix && std::equal(parts.begin() + 1, parts.end(), parts.begin()))
            parts.resize(1);
        return isSingle(type) ? parts[0] : construct(type, parts);
    }
    if (type.isLeaf())
        return "0";
    for (int i = 0; i < memberCount(type); ++i) {
        const TypePtr member = memberType(type, i);
        parts.push_back(constant(*member, numbers));
        numbers += numbers ? member->componentCount : 0;
    }
    return construct(type, parts);
}

std::string ShaderText::construct(const Type& type, const std::vector<std::string>& parts) {
    return this->type(type) + "(" + (parts.empty() ? "0" : commaSeparated(parts)) + ")";
}

std::string ShaderText::name(char prefix, int number, const std::string& hint) {
    constexpr std::size_t longestHint = 32;
    std::string text = prefix + std::to_string(number);
    // GLSL reserves names with two underscores in a row.
    for (const char c : hint.empty() ? "" : "_" + hint.substr(0, longestHint))
        if (c != ' ' && (c != '_' || text.back() != '_'))
            text += c;
    return text;
}

std::string ShaderText::name(const Variable& variable) {
    return name(variable.storage == Storage::Temporary ? 't' : 'v', variable.id, variable.name);
}

std::string ShaderText::member(const Type& whole, int member) {
    return whole.kind == TypeKind::Struct ? "." + name('m', member, whole.fields[member].name)
                                          : "[" + std::to_string(member) + "]";
}

std::string ShaderText::source() const {
    std::string text = "#version " + std::to_string(int(version_)) +
                       (has(GlslVersion::Instances) ? " compatibility\n" : "\n");
    for (const std::string& extension : extensions_)
        text += "#extension " + extension + " : require\n";
    text += structs_;
    for (const auto& [name, definition] : definitions_)
        text += definition;
    return text + declarations + functions;
}

} // namespace kestrane::cg::language
