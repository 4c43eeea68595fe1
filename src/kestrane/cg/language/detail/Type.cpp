#include <kestrane/cg/language/detail/Type.h>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace kestrane::cg::language {

namespace {

constexpr std::array<const char*, 6> scalarNames{"bool", "int", "uint", "fixed", "half", "float"};
constexpr std::array<const char*, 10> samplerNames{
    "sampler",     "sampler1D",      "sampler2D",      "sampler3D",        "samplerRECT",
    "samplerCUBE", "sampler1DARRAY", "sampler2DARRAY", "samplerCUBEARRAY", "samplerBUF"};
constexpr int largestSize = 4;

Type leafType(TypeKind kind, std::string name) {
    Type type;
    type.kind = kind;
    type.name = std::move(name);
    type.leafCount = kind == TypeKind::Void ? 0 : 1;
    return type;
}

/// The types that need no declaration. Each exists once.
struct BuiltInTypes {
    BuiltInTypes() {
        for (std::size_t i = 0; i < scalarNames.size(); ++i)
            addNumeric(ScalarKind(i), scalarNames[i]);
        for (const char* name : {"char", "short", "long"})
            addNumericAlias(name, ScalarKind::Int);
        for (const char* name : {"uchar", "ushort", "ulong", "dword"})
            addNumericAlias(name, ScalarKind::UInt);
        addNumericAlias("double", ScalarKind::Float);
        byName["vector"] = byName["float4"];
        byName["matrix"] = byName["float4x4"];

        for (std::size_t i = 0; i < samplerNames.size(); ++i) {
            Type type = leafType(TypeKind::Sampler, samplerNames[i]);
            type.sampler = SamplerKind(i);
            type.holdsSamplers = true;
            add(type);
        }
        byName["Sampler"] = byName["sampler"];
        byName["samplerCube"] = byName["samplerCUBE"];
        for (const std::string name : {"sampler1D", "sampler2D", "samplerRECT"})
            byName[name + "SHADOW"] = byName[name + "Shadow"] = byName[name];

        add(leafType(TypeKind::Void, "void"));
        byName["String"] = add(leafType(TypeKind::String, "string"));
        const TypePtr texture = add(leafType(TypeKind::Texture, "texture"));
        for (const std::string target : {"", "1D", "2D", "3D", "RECT", "CUBE", "Cube"})
            byName["texture" + target] = byName["Texture" + target] = texture;
    }

    TypePtr add(const Type& type) { return byName[type.name] = std::make_shared<Type>(type); }

    /// No rows make a vector, and no columns either a scalar.
    static std::string suffix(int rows, int columns) {
        return (rows ? std::to_string(rows) + "x" : "") + (columns ? std::to_string(columns) : "");
    }

    void addNumeric(ScalarKind scalar, const std::string& name) {
        for (int rows = 0; rows <= largestSize; ++rows) {
            for (int columns = rows ? 1 : 0; columns <= largestSize; ++columns) {
                const auto unlessMatrix = columns ? TypeKind::Vector : TypeKind::Scalar;
                Type type =
                    leafType(rows ? TypeKind::Matrix : unlessMatrix, name + suffix(rows, columns));
                type.scalar = scalar;
                type.rows = std::max(rows, 1);
                type.columns = std::max(columns, 1);
                type.componentCount = type.rows * type.columns;
                numeric[int(scalar)][rows][columns] = add(type);
            }
        }
    }

    void addNumericAlias(const std::string& name, ScalarKind scalar) {
        for (int rows = 0; rows <= largestSize; ++rows)
            for (int columns = rows ? 1 : 0; columns <= largestSize; ++columns)
                byName[name + suffix(rows, columns)] = numeric[int(scalar)][rows][columns];
    }

    std::unordered_map<std::string, TypePtr> byName;
    TypePtr numeric[scalarNames.size()][largestSize + 1][largestSize + 1];
};

const BuiltInTypes& builtIns() {
    static const BuiltInTypes types;
    return types;
}

} // namespace

TypePtr voidType() {
    return builtInType("void");
}

TypePtr stringType() {
    return builtInType("string");
}

TypePtr textureType() {
    return builtInType("texture");
}

TypePtr samplerType(SamplerKind kind) {
    return builtInType(samplerNames.at(int(kind)));
}

TypePtr scalarType(ScalarKind scalar) {
    return builtIns().numeric[int(scalar)][0][0];
}

TypePtr vectorType(ScalarKind scalar, int size) {
    return builtIns().numeric[int(scalar)][0][size];
}

TypePtr matrixType(ScalarKind scalar, int rows, int columns) {
    return builtIns().numeric[int(scalar)][rows][columns];
}

TypePtr arrayType(TypePtr element, int length) {
    auto type = std::make_shared<Type>();
    type->kind = TypeKind::Array;
    type->length = length;
    type->name = element->name;
    type->name.insert(std::min(type->name.find('['), type->name.size()),
                      "[" + (length ? std::to_string(length) : "") + "]");
    type->leafCount = element->leafCount * length;
    type->componentCount = element->componentCount * length;
    type->partCount += element->partCount * length;
    type->depth = element->depth + 1;
    type->holdsSamplers = element->holdsSamplers;
    type->element = std::move(element);
    return type;
}

TypePtr structType(std::string name, std::vector<Field> fields) {
    auto type = std::make_shared<Type>();
    type->kind = TypeKind::Struct;
    type->name = std::move(name);
    for (const Field& field : fields) {
        type->leafCount += field.type->leafCount;
        type->componentCount += field.type->componentCount;
        type->partCount += field.type->partCount;
        type->depth = std::max(type->depth, field.type->depth + 1);
        type->holdsSamplers |= field.type->holdsSamplers;
    }
    type->fields = std::move(fields);
    return type;
}

TypePtr builtInType(const std::string& name) {
    const auto found = builtIns().byName.find(name);
    return found == builtIns().byName.end() ? nullptr : found->second;
}

bool sameType(const Type& a, const Type& b) {
    if (&a == &b)
        return true;
    if (a.kind != b.kind || a.name != b.name)
        return false;
    if (a.kind == TypeKind::Array)
        return sameType(*a.element, *b.element);
    return std::equal(a.fields.begin(), a.fields.end(), b.fields.begin(), b.fields.end(),
                      [](const Field& x, const Field& y) {
                          return x.name == y.name && sameType(*x.type, *y.type);
                      });
}

} // namespace kestrane::cg::language
