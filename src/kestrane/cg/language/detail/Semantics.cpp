#include <kestrane/cg/language/detail/Semantics.h>

#include <kestrane/cg/language/detail/Profiles.h>
#include <kestrane/cg/language/detail/Words.h>

namespace kestrane::cg::language {

namespace {

constexpr std::size_t mostVaryings = 1024;

std::string withoutAlias(std::string name) {
    static const std::map<std::string, std::string> aliases{
        {"HPOS", "POSITION"},
        {"COL", "COLOR"},
        {"DIFFUSE", "COLOR"},
        {"TARGET", "COLOR"},
        {"TEX", "TEXCOORD"},
        {"FOGC", "FOG"},
        {"FOGCOORD", "FOG"},
        {"PSIZ", "PSIZE"},
        {"VPOS", "WPOS"},
        {"VFACE", "FACE"},
        {"ISFRONTFACE", "FACE"},
        {"DEPR", "DEPTH"},
        {"CLIPDISTANCE", "CLP"},
        {"BLENDWEIGHTS", "BLENDWEIGHT"},
        {"BITANGENT", "BINORMAL"},
        {"PATCHID", "PRIMITIVEID"},
        {"INVOCATIONID", "CONTROLPOINTID"},
        {"OUTPUTCONTROLPOINTID", "CONTROLPOINTID"},
        {"TESSCOORD", "UV"},
        {"DOMAINLOCATION", "UV"},
        {"TESSFACTOR", "EDGETESS"},
        {"INSIDETESSFACTOR", "INNERTESS"}};
    if (startsWith(name, "SV_"))
        name.erase(0, 3);
    const auto found = aliases.find(name);
    return found == aliases.end() ? name : found->second;
}

bool isTessellationLevel(const Varying& varying) {
    return varying.semantic == "EDGETESS" || varying.semantic == "INNERTESS";
}

} // namespace

std::optional<int> textureUnitOf(const std::string& semantic, const std::string& registerName) {
    for (const NumberedWord& word :
         {NumberedWord(upperCase(semantic)), NumberedWord(upperCase(registerName))})
        if (word.stem == "TEXUNIT" || word.stem == "S")
            return word.number;
    return std::nullopt;
}

Varying VaryingList::named(const std::string& semantic) const {
    std::string text = upperCase(semantic);
    text.erase(
        std::remove_if(text.begin(), text.end(), [](char c) { return c == '[' || c == ']'; }),
        text.end());
    Varying varying;
    for (const auto& [suffix, qualifier] : {std::pair{".FLAT", "flat"},
                                            {".NOPERSPECTIVE", "noperspective"},
                                            {".CENTROID", "centroid"},
                                            {"_CENTROID", "centroid"}}) {
        if (const std::size_t at = text.find(suffix); at != std::string::npos) {
            varying.interpolation = qualifier;
            text.erase(at);
        }
    }
    if (text.find('.') != std::string::npos)
        builder_.fail("the semantic " + inQuotes(semantic) + " is not supported");
    const NumberedWord word(text == "SPECULAR" ? "COLOR1" : text);
    varying.semantic = withoutAlias(word.stem);
    varying.index = word.number.value_or(0);
    if (varying.semantic == "ATTR" && !(stage_ == Stage::Vertex && isInput_))
        varying.semantic = "TEXCOORD";
    return varying;
}

void VaryingList::add(Expr place, const std::string& semantic) {
    Varying next = named(semantic);
    gather(place, next);
}

void VaryingList::gather(Expr place, Varying& next) {
    const Type& type = *place->type;
    if (type.isLeaf() && !type.isNumeric())
        builder_.fail("a " + type.name + " cannot be a varying");
    if (type.kind == TypeKind::Scalar ||
        (type.kind == TypeKind::Vector && !isTessellationLevel(next))) {
        if (varyings_.size() == mostVaryings)
            builder_.fail("the program has too many varyings");
        next.place = place;
        varyings_.push_back(next);
        ++next.index;
        return;
    }
    const bool readsPatch = isInput_ && stage_ != Stage::Vertex && stage_ != Stage::Fragment;
    const bool isPerVertex =
        readsPatch && type.kind == TypeKind::Array && next.vertex < 0 && !isTessellationLevel(next);
    for (int i = 0; i < memberCount(type); ++i) {
        Varying own = next;
        const bool hasOwn = type.kind == TypeKind::Struct && !type.fields[i].semantic.empty();
        if (hasOwn)
            own = named(type.fields[i].semantic);
        own.vertex = isPerVertex ? i : next.vertex;
        gather(builder_.member(place, i), hasOwn || isPerVertex ? own : next);
    }
}

/// By a write to it or to a part of it, or to the variable, if it is the whole, as far as the
/// values can be followed through the functions that the program calls.
bool VaryingList::isWrittenByName(const Varying& output) {
    if (!written_)
        written_ = writer_ ? writesOf(*writer_) : std::map<const Variable*, Written>{};
    if (!*written_)
        return true;
    const auto [path, variable] = fieldPathOf(output.place);
    const auto found = (*written_)->find(variable);
    return found != (*written_)->end() && found->second.covers(path);
}

// A struct may give two members one semantic, of which the code then fills only one.
void VaryingList::settleSharedSemantics() {
    std::map<std::pair<std::string, int>, std::vector<std::size_t>> sharing;
    for (std::size_t i = 0; i < varyings_.size(); ++i)
        if (!varyings_[i].semantic.empty())
            sharing[{varyings_[i].semantic, varyings_[i].index}].push_back(i);
    std::set<std::size_t> dropped;
    for (const auto& [semantic, outputs] : sharing) {
        if (outputs.size() < 2)
            continue;
        std::vector<std::size_t> written;
        std::copy_if(outputs.begin(), outputs.end(), std::back_inserter(written),
                     [&](std::size_t i) { return isWrittenByName(varyings_[i]); });
        const std::string name = semantic.first + std::to_string(semantic.second);
        if (written.size() > 1)
            builder_.fail("two outputs have the semantic " + name +
                          (*written_ ? "" : ", and which of them the code writes cannot be told"));
        const std::size_t kept = written.empty() ? outputs[0] : written[0];
        for (const std::size_t i : outputs)
            if (i != kept)
                dropped.insert(i);
        builder_.into->usage.warnings.insert(
            warningLine(builder_.where, "outputs share the semantic " + name + "; only the " +
                                            (written.empty() ? "first" : "one that is written") +
                                            " is handed on"));
    }
    for (auto i = dropped.rbegin(); i != dropped.rend(); ++i)
        varyings_.erase(varyings_.begin() + long(*i));
}

std::vector<Varying> VaryingList::finish() {
    if (!isInput_)
        settleSharedSemantics();
    std::set<std::pair<std::string, int>> taken;
    for (const Varying& varying : varyings_)
        if (!varying.semantic.empty())
            taken.emplace(varying.semantic, varying.index);

    for (Varying& varying : varyings_) {
        if (!varying.semantic.empty())
            continue;
        if ((stage_ == Stage::Vertex && isInput_) || varying.vertex >= 0)
            builder_.fail("an input of the " + nameOf(stage_) + " program has no semantic");
        varying.semantic = stage_ == Stage::Fragment && !isInput_ ? "COLOR" : "TEXCOORD";
        varying.index = 0;
        while (!taken.emplace(varying.semantic, varying.index).second)
            ++varying.index;
    }
    return std::move(varyings_);
}

} // namespace kestrane::cg::language
