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

Expr stateOfSemantic(Builder& builder, const std::string& semantic, const TypePtr& type) {
    Expr matrix = stateMatrix(builder, semantic);
    if (!matrix)
        builder.fail("the semantic " + inQuotes(semantic) + " is not supported");
    return builder.cast(matrix, type);
}

} // namespace kestrane::cg::language
