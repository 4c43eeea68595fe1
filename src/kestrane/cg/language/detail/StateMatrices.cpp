#include <kestrane/cg/language/detail/StateMatrices.h>

#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

namespace {

constexpr int textureMatrices = 8;

/// "a.b[1]" gives A and B1.
std::vector<NumberedWord> wordsOf(const std::string& path) {
    std::vector<NumberedWord> words;
    std::string word;
    for (const char c : upperCase(path) + ".") {
        if (c == '.') {
            words.emplace_back(word);
            word.clear();
        } else if (c != '[' && c != ']') {
            word += c;
        }
    }
    return words;
}

/// Empty when the word names no matrix.
std::string matrixNamed(const NumberedWord& word) {
    if (word.stem == "MVP" && !word.number)
        return "gl_ModelViewProjectionMatrix";
    if (word.stem == "PROJECTION" && !word.number)
        return "gl_ProjectionMatrix";
    if (word.stem == "MODELVIEW" && word.number.value_or(0) == 0)
        return "gl_ModelViewMatrix";
    if (word.stem == "TEXTURE" && word.number.value_or(0) < textureMatrices)
        return "gl_TextureMatrix";
    return {};
}

constexpr int lights = 8;
constexpr int clipPlanes = 6;

std::string vector4(const std::string& x, const std::string& y, const std::string& z,
                    const std::string& w) {
    return "vec4(" + x + ", " + y + ", " + z + ", " + w + ")";
}

/// FRONT or BACK, where it may stand; the front by default.
std::string side(std::vector<NumberedWord>::const_iterator& word,
                 std::vector<NumberedWord>::const_iterator end, const std::string& front,
                 const std::string& back) {
    if (word != end && isOneOf(word->stem, {"FRONT", "BACK"}))
        return (word++)->stem == "BACK" ? back : front;
    return front;
}

std::string materialValue(const std::string& material, const std::string& property) {
    if (property == "SHININESS")
        return vector4(material + ".shininess", "0.0", "0.0", "1.0");
    if (isOneOf(property, {"AMBIENT", "DIFFUSE", "SPECULAR", "EMISSION"}))
        return material + "." + lowerCase(property);
    return {};
}

std::string lightValue(const std::string& light, const std::string& property) {
    if (isOneOf(property, {"AMBIENT", "DIFFUSE", "SPECULAR", "POSITION"}))
        return light + "." + lowerCase(property);
    if (property == "HALF")
        return light + ".halfVector";
    if (property == "ATTENUATION")
        return vector4(light + ".constantAttenuation", light + ".linearAttenuation",
                       light + ".quadraticAttenuation", light + ".spotExponent");
    if (property == "SPOT.DIRECTION")
        return "vec4(" + light + ".spotDirection, " + light + ".spotCosCutoff)";
    return {};
}

/// The GLSL for the words after "glstate."; empty when they name nothing.
std::string stateValueText(const std::vector<NumberedWord>& words) {
    if (words.size() < 2)
        return {};
    auto word = words.begin() + 1;
    const NumberedWord& root = *word++;
    const int index = root.number.value_or(0);
    const auto end = words.end();
    std::string rest;
    for (auto remaining = word; remaining != end; ++remaining) {
        if (remaining->number)
            return {};
        rest += (rest.empty() ? "" : ".") + remaining->stem;
    }
    const auto indexed = [&](const std::string& name, int count) {
        return index < count ? name + "[" + std::to_string(index) + "]" : std::string();
    };

    if (root.stem == "MATERIAL" && !root.number) {
        const std::string material = side(word, end, "gl_FrontMaterial", "gl_BackMaterial");
        return word != end && word + 1 == end ? materialValue(material, word->stem) : std::string();
    }
    if (root.stem == "LIGHT" && index < lights)
        return lightValue(indexed("gl_LightSource", lights), rest);
    if (root.stem == "LIGHTMODEL" && !root.number) {
        if (rest == "AMBIENT")
            return "gl_LightModel.ambient";
        const std::string product =
            side(word, end, "gl_FrontLightModelProduct", "gl_BackLightModelProduct");
        const bool named = word != end && word + 1 == end && word->stem == "SCENECOLOR";
        return named ? product + ".sceneColor" : std::string();
    }
    if (root.stem == "LIGHTPROD" && index < lights) {
        const std::string product = side(word, end, "gl_FrontLightProduct", "gl_BackLightProduct");
        const bool named = word != end && word + 1 == end &&
                           isOneOf(word->stem, {"AMBIENT", "DIFFUSE", "SPECULAR"});
        return named ? indexed(product, lights) + "." + lowerCase(word->stem) : std::string();
    }
    if (root.stem == "TEXGEN" && index < textureMatrices && words.size() == 4 &&
        isOneOf(word[0].stem, {"EYE", "OBJECT"}) && isOneOf(word[1].stem, {"S", "T", "R", "Q"}))
        return indexed(std::string(word[0].stem == "EYE" ? "gl_EyePlane" : "gl_ObjectPlane") +
                           word[1].stem,
                       textureMatrices);
    if (root.stem == "FOG" && !root.number && rest == "COLOR")
        return "gl_Fog.color";
    if (root.stem == "FOG" && !root.number && rest == "PARAMS")
        return vector4("gl_Fog.density", "gl_Fog.start", "gl_Fog.end", "gl_Fog.scale");
    if (root.stem == "POINT" && !root.number && rest == "SIZE")
        return vector4("gl_Point.size", "gl_Point.sizeMin", "gl_Point.sizeMax",
                       "gl_Point.fadeThresholdSize");
    if (root.stem == "POINT" && !root.number && rest == "ATTENUATION")
        return vector4("gl_Point.distanceConstantAttenuation", "gl_Point.distanceLinearAttenuation",
                       "gl_Point.distanceQuadraticAttenuation", "1.0");
    if (root.stem == "TEXENV" && index < textureMatrices && rest == "COLOR")
        return indexed("gl_TextureEnvColor", textureMatrices);
    if (root.stem == "CLIP" && index < clipPlanes && rest == "PLANE")
        return indexed("gl_ClipPlane", clipPlanes);
    return {};
}

} // namespace

bool isStatePath(const std::string& text) {
    const std::string path = upperCase(text);
    return startsWith(path, "STATE.") || startsWith(path, "GLSTATE.");
}

Expr stateMatrix(Builder& builder, const std::string& path) {
    const std::vector<NumberedWord> words = wordsOf(path);
    if (words.size() < 2 || words[1].stem != "MATRIX")
        return nullptr;
    std::string name;
    std::string subscript;
    std::optional<int> row;
    bool inverse = false;
    bool transposed = true; // Our rows are GLSL's columns.
    for (auto word = words.begin() + 2; word != words.end(); ++word) {
        if (isOneOf(word->stem, {"INVERSE", "TRANSPOSE", "INVTRANS"})) {
            inverse ^= word->stem != "TRANSPOSE";
            transposed ^= word->stem != "INVERSE";
        } else if (word->stem == "ROW" && word->number && word + 1 == words.end()) {
            row = word->number;
        } else if (name.empty() && !matrixNamed(*word).empty()) {
            name = matrixNamed(*word);
            if (word->stem == "TEXTURE")
                subscript = "[" + std::to_string(word->number.value_or(0)) + "]";
        } else {
            return nullptr;
        }
    }
    if (name.empty())
        return nullptr;
    Expr matrix = builder.add(Operation::BuiltIn, matrixType(ScalarKind::Float, 4, 4), {},
                              name + (inverse ? "Inverse" : "") + (transposed ? "Transpose" : "") +
                                  subscript);
    return row ? builder.member(matrix, *row) : matrix;
}

Expr stateValue(Builder& builder, const std::string& path) {
    const std::string text = stateValueText(wordsOf(path));
    return text.empty()
               ? nullptr
               : builder.add(Operation::BuiltIn, vectorType(ScalarKind::Float, 4), {}, text);
}

Expr stateOfSemantic(Builder& builder, const std::string& semantic, const TypePtr& type) {
    Expr value = stateMatrix(builder, semantic);
    if (!value)
        value = stateValue(builder, semantic);
    if (!value)
        builder.fail("the semantic " + inQuotes(semantic) + " is not supported");
    return builder.cast(value, type);
}

} // namespace kestrane::cg::language
