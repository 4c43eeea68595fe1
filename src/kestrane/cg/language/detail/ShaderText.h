#pragma once

#include <kestrane/cg/language/detail/Tree.h>

namespace kestrane::cg::language {

/// The versions of GLSL that shaders may come to need.
enum class GlslVersion {
    Base = 120,
    Integers = 130,
    Instances = 150,
    Buffers = 150, ///< And the newer lookups of rectangles; 1.40 has them, but not by that profile.
    BitEncoding = 330,
    Patches = 400,
    BitFields = 400,
    CubeArrays = 400,
    Packing = 420,
    NestedArrays = 430
};

/// The source of one shader as it grows, and how things are spelt in it.
///
/// Every name gets a prefix with a number, so none can clash with another or with one of GLSL's.
class ShaderText {
public:
    /// The stages of a program share `structNames`, as their uniforms must agree in type.
    explicit ShaderText(std::map<std::string, std::string>& structNames)
        : structNames_(structNames) {}

    std::string declarations; ///< Follow the structs, which declare themselves when first named.
    std::string functions;

    void require(GlslVersion version) { version_ = std::max(version_, version); }

    /// Adds a function that depends on nothing of the program's, once. Its name has no prefix.
    void define(const std::string& name, const std::string& definition) {
        definitions_.emplace(name, definition);
    }
    void requireExtension(const std::string& name) { extensions_.insert(name); }
    bool has(GlslVersion version) const { return version_ >= version; }

    /// Samplers, strings and textures are ints. A matrix always holds floats, and is stored
    /// transposed, so that its index gives a row.
    std::string type(const Type& type);

    /// Without `numbers`, zero.
    std::string constant(const Type& type, const double* numbers = nullptr);

    /// A value made of `parts`.
    std::string construct(const Type& type, const std::vector<std::string>& parts);

    static std::string name(char prefix, int number, const std::string& hint);
    static std::string name(const Variable& variable);

    /// ".field" or "[element]".
    static std::string member(const Type& whole, int member);

    std::string source() const;

private:
    std::string structName(const Type& type);
    std::string number(double value, ScalarKind scalar);

    std::map<std::string, std::string>& structNames_;
    std::set<std::string> declaredStructs_;
    std::string structs_;
    std::set<std::string> extensions_;
    std::map<std::string, std::string> definitions_;
    GlslVersion version_ = GlslVersion::Base;
};

} // namespace kestrane::cg::language
