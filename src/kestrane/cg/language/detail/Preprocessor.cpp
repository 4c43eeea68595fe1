#include <kestrane/cg/language/detail/Preprocessor.h>

#include <kestrane/cg/language/detail/Condition.h>

// Tokens come from a pool, of which Boost's library has a copy of its own. Were the lexer and the
// grammars made there, their tokens would go back to our copy, and the library's would grow with
// every effect.
#define BOOST_WAVE_SEPARATE_LEXER_INSTANTIATION 0
#define BOOST_WAVE_SEPARATE_GRAMMAR_INSTANTIATION 0

#include <boost/filesystem/operations.hpp>
#include <boost/wave.hpp>
#include <boost/wave/cpplexer/cpp_lex_iterator.hpp>
#include <boost/wave/cpplexer/cpp_lex_token.hpp>
#include <boost/wave/cpplexer/re2clex/cpp_re2c_lexer.hpp>
#include <boost/wave/grammars/cpp_chlit_grammar.hpp>
#include <boost/wave/grammars/cpp_defined_grammar.hpp>
#include <boost/wave/grammars/cpp_grammar.hpp>
#include <boost/wave/grammars/cpp_has_include_grammar.hpp>
#include <boost/wave/grammars/cpp_intlit_grammar.hpp>
#include <boost/wave/grammars/cpp_predef_macros_grammar.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

/// Whether the token is more than white space, or one of Wave's own marks.
bool isVisible(const boost::wave::cpplexer::lex_token<>& token) {
    using namespace boost::wave;
    const token_id id(token);
    return !IS_CATEGORY(id, WhiteSpaceTokenType) && !IS_CATEGORY(id, EOLTokenType) &&
           !IS_CATEGORY(id, EOFTokenType) && id != T_PLACEHOLDER && id != T_PLACEMARKER;
}

} // namespace

/// Replaces Wave's evaluator of conditions, which deep nesting or an overflowing division crashes.
template <>
struct boost::wave::grammars::expression_grammar_gen<boost::wave::cpplexer::lex_token<>> {
    template <typename Iterator, typename Position>
    static bool evaluate(Iterator token, Iterator end, const Position&, bool active, value_error&) {
        std::vector<std::string> texts;
        for (; token != end; ++token)
            if (isVisible(*token))
                texts.emplace_back(token->get_value().c_str());
        return active && kestrane::cg::language::evaluateCondition(texts);
    }
};

namespace kestrane::cg::language {

namespace {

namespace fs = boost::filesystem;
namespace wave = boost::wave;

using Token = wave::cpplexer::lex_token<>;
using Lexer = wave::cpplexer::lex_iterator<Token>;
using Position = Token::position_type;

// Wave recurses and allocates without bounds of its own. These are far beyond any real effect.
constexpr std::size_t maxSourceBytes = 8 << 20;
constexpr std::size_t maxExpansionBytes = 4 << 20;
constexpr std::size_t maxMacroDepth = 64;
constexpr int maxIncludeDepth = 64;
constexpr int maxIncludes = 2048;
constexpr int maxChainedExpansions = 256;

// The one name that Wave does not turn into a path under the working directory.
constexpr const char* unnamedFile = "<Unknown>";

constexpr auto dialect = wave::language_support(
    wave::support_cpp11 | wave::support_option_no_newline_at_end_of_file |
    wave::support_option_no_character_validation | wave::support_option_insert_whitespace);

/// A fault that we find ourselves. Its place is wherever Wave has got to.
using Fault = std::runtime_error;

std::string fileName(const char* name) {
    return std::string(std::string_view(name) == unnamedFile ? mainSourceName : name);
}

std::string errorLine(const char* file, std::size_t line, const std::string& what) {
    return fileName(file) + '(' + std::to_string(line) + ") : error: " + what + '\n';
}

bool onSameLine(const Position& a, const Position& b) {
    return a.get_line() == b.get_line() && a.get_file() == b.get_file();
}

/// Takes out what editors leave in files and Wave refuses.
std::string prepare(std::string text) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.compare(0, byteOrderMark.size(), byteOrderMark) == 0)
        text.erase(0, byteOrderMark.size());
    const auto isStray = [](unsigned char c) { return c < ' ' && c != '\n' && c != '\r'; };
    std::replace_if(text.begin(), text.end(), isStray, ' ');
    return text + (!text.empty() && text.back() == '\\' ? " \n" : "\n");
}

/// Finds included files, and stops Wave when it has done too much.
class Hooks : public wave::context_policies::default_preprocessing_hooks {
public:
    void addFolder(fs::path folder) { folders_.push_back(std::move(folder)); }

    void countSource(std::uintmax_t bytes) {
        sourceBytes_ += bytes;
        if (sourceBytes_ > maxSourceBytes)
            throw Fault{"the effect and its includes are too large"};
    }

    /// The place of a visible token that Wave has delivered: for one out of a macro, that of the
    /// call. Nothing for the labels that old code puts behind #endif.
    std::optional<Position> deliver(const Token& token) {
        chainedExpansions_ = 0;
        if (tokensFromCall_ > 0) {
            --tokensFromCall_;
            return call_;
        }
        if (onSameLine(token.get_position(), endOfBranch_))
            return std::nullopt;
        return token.get_position();
    }

    template <typename Context>
    bool locate_include_file(Context&, std::string& name, bool isSystem, const char*,
                             std::string& folder, std::string& fullName) {
        if (++includes_ > maxIncludes)
            throw Fault{"too many files are included"};
        const fs::path file = findFile(name, isSystem);
        name = folder = fullName = file.string();
        return true;
    }

    template <typename Context>
    void opened_include_file(const Context&, const std::string&, const std::string& file, bool) {
        if (openFiles_.size() == maxIncludeDepth)
            throw Fault{"includes are nested too deeply"};
        openFiles_.emplace_back(file);
        tokensFromCall_ = 0;
    }

    template <typename Context>
    void returning_from_include_file(const Context&) {
        openFiles_.pop_back();
    }

    template <typename Context>
    bool found_directive(const Context&, const Token& directive) {
        const bool endsBranch = wave::token_id(directive) == wave::T_PP_ENDIF;
        endOfBranch_ = endsBranch ? directive.get_position() : Position();
        chainedExpansions_ = 0;
        return false;
    }

    template <typename Context, typename Tokens>
    bool evaluated_conditional_expression(const Context&, const Token&, const Tokens&, bool) {
        tokensFromCall_ = 0;
        return false;
    }

    template <typename Context, typename Tokens>
    bool found_warning_directive(const Context&, const Tokens&) {
        return true;
    }

    template <typename Context, typename Tokens>
    bool expanding_object_like_macro(const Context&, const Token&, const Tokens&,
                                     const Token& call) {
        enterMacro(call, 1);
        return false;
    }

    template <typename Context, typename Tokens, typename Iterator>
    bool expanding_function_like_macro(const Context&, const Token&,
                                       const std::vector<Token>& formals, const Tokens& definition,
                                       const Token& call, const std::vector<Tokens>& arguments,
                                       const Iterator&, const Iterator&) {
        enterMacro(call, mostUses(formals, definition));
        for (const Tokens& argument : arguments)
            charge(argument);
        return false;
    }

    template <typename Context, typename Tokens>
    void expanded_macro(const Context&, const Tokens& result) {
        if (!copies_.empty())
            copies_.back() = 1;
        charge(result);
    }

    template <typename Context, typename Tokens>
    void rescanned_macro(const Context& context, const Tokens& result) {
        if (!copies_.empty())
            copies_.pop_back();
        charge(result);
        if (copies_.empty())
            tokensFromCall_ = std::count_if(result.begin(), result.end(), isVisible);

        // Wave recurses while macros give nothing, or the name of the next one to call.
        const auto last = std::find_if(result.rbegin(), result.rend(), isVisible);
        const bool mayChain = last == result.rend() || context.is_defined_macro(last->get_value());
        if (mayChain && ++chainedExpansions_ > maxChainedExpansions)
            throw Fault{"too many macros are called in a row"};
    }

private:
    fs::path findFile(std::string name, bool isSystem) const {
        std::replace(name.begin(), name.end(), '\\', '/');
        std::vector<fs::path> folders = folders_;
        if (!openFiles_.empty())
            folders.insert(isSystem ? folders.end() : folders.begin(),
                           openFiles_.back().parent_path());
        if (fs::path(name).is_absolute())
            folders = {fs::path()};
        for (const fs::path& folder : folders) {
            boost::system::error_code error;
            const fs::path file = fs::canonical(folder / name, error);
            if (!error && fs::is_regular_file(file, error))
                return file;
        }
        throw Fault{"cannot find the include file \"" + name + '"'};
    }

    template <typename Tokens>
    static std::size_t mostUses(const std::vector<Token>& formals, const Tokens& definition) {
        if (formals.empty())
            return 1;
        std::map<Token::string_type, std::size_t> uses;
        for (const Token& formal : formals)
            uses[wave::token_id(formal) == wave::T_ELLIPSIS ? "__VA_ARGS__" : formal.get_value()];
        std::size_t most = 1;
        for (const Token& token : definition)
            if (const auto found = uses.find(token.get_value()); found != uses.end())
                most = std::max(most, ++found->second);
        return most;
    }

    void enterMacro(const Token& call, std::size_t copies) {
        if (copies_.empty() && tokensFromCall_ == 0)
            call_ = call.get_position();
        if (copies_.size() == maxMacroDepth)
            throw Fault{"macros are nested too deeply"};
        copies_.push_back(copies);
    }

    // Arguments are paid for before Wave copies them, as afterwards the memory would be gone.
    template <typename Tokens>
    void charge(const Tokens& tokens) {
        std::size_t bytes = 1;
        for (const Token& token : tokens)
            bytes += 1 + token.get_value().size();
        expansionBytes_ += bytes * (copies_.empty() ? 1 : copies_.back());
        if (expansionBytes_ > maxExpansionBytes)
            throw Fault{"macros expand to too much text"};
    }

    std::vector<fs::path> folders_;
    std::vector<fs::path> openFiles_;
    std::vector<std::size_t> copies_; ///< For each macro under way, how often it uses an argument.
    std::uintmax_t sourceBytes_ = 0;
    std::size_t expansionBytes_ = 0;
    int includes_ = 0;
    int chainedExpansions_ = 0;
    Position call_;
    std::ptrdiff_t tokensFromCall_ = 0;
    Position endOfBranch_;
};

/// How Wave reads an included file.
struct FileLoader {
    template <typename File>
    class inner {
    public:
        static void init_iterators(File& file, const Position&, wave::language_support language) {
            const std::uintmax_t size = fs::file_size(file.filename.c_str());
            file.ctx.get_hooks().countSource(size);
            std::string text(size, '\0');
            if (!std::ifstream(file.filename.c_str(), std::ios::binary).read(text.data(), size))
                throw Fault{"cannot read the include file \"" + fileName(file.filename.c_str()) +
                            '"'};
            file.text_ = prepare(std::move(text));
            file.first =
                Lexer(file.text_.begin(), file.text_.end(), Position(file.filename), language);
            file.last = Lexer();
        }

    private:
        std::string text_;
    };
};

using Context = wave::context<std::string::iterator, Lexer, FileLoader, Hooks>;

} // namespace

} // namespace kestrane::cg::language

/// Lets the later of two definitions win. Wave would refuse it, and has no hook for that.
template <>
bool kestrane::cg::language::Context::add_macro_definition(const token_type& name,
                                                           bool hasParameters,
                                                           std::vector<token_type>& parameters,
                                                           token_sequence_type& definition,
                                                           bool isPredefined) {
    macros.remove_macro(name.get_value(), name.get_position());
    return macros.add_macro(name, hasParameters, parameters, definition, isPredefined);
}

namespace kestrane::cg::language {

namespace {

/// Collects tokens, each on the line that it came from.
class Output {
public:
    void addSpace() { spacePending_ = true; }

    void add(const Token& token, const Position& position) {
        moveTo(position);
        if (std::exchange(spacePending_, false) && text_.back() != '\n' && !isSuffix(token))
            text_ += ' ';
        text_.append(token.get_value().c_str(), token.get_value().size());
        previous_ = token;
    }

    std::string finish() { return std::move(text_) + '\n'; }

private:
    static std::string marker(const char* file, std::size_t line) {
        return "#line " + std::to_string(line) + " \"" + fileName(file) + "\"\n";
    }

    /// Wave knows no 1.0h or 2x, and puts a space into them.
    bool isSuffix(const Token& token) const {
        const wave::token_id id(previous_);
        if (id != wave::T_INTLIT && id != wave::T_FLOATLIT)
            return false;
        const Position& number = previous_.get_position();
        return onSameLine(number, token.get_position()) &&
               number.get_column() + previous_.get_value().size() ==
                   token.get_position().get_column();
    }

    void moveTo(const Position& position) {
        constexpr std::size_t maxBlankLines = 8;
        const std::size_t line = position.get_line();
        if (position.get_file() == file_ && line >= line_ && line - line_ <= maxBlankLines)
            text_.append(line - line_, '\n');
        else
            text_ += '\n' + marker(position.get_file().c_str(), line);
        file_ = position.get_file();
        line_ = line;
        if (text_.size() > maxSourceBytes + maxExpansionBytes)
            throw Fault{"the effect and its includes are too large"};
    }

    std::string text_ = marker(unnamedFile, 1);
    Token::string_type file_ = unnamedFile;
    std::size_t line_ = 1;
    Token previous_;
    bool spacePending_ = false;
};

void configure(Context& context, const std::vector<std::string>& options) {
    // The predefined macros are C's: headers shared with a host program look for __cplusplus.
    context.set_language(wave::support_c99);
    context.set_language(dialect, false);
    for (const std::string& option : options) {
        if (option.size() > 2 && option.compare(0, 2, "-I") == 0)
            context.get_hooks().addFolder(option.substr(2));
        else if (option.size() > 2 && option.compare(0, 2, "-D") == 0)
            context.add_macro_definition(option.substr(2));
    }
}

std::string run(Context& context) {
    Output output;
    for (auto token = context.begin(), end = context.end(); token != end; ++token) {
        if (!isVisible(*token))
            output.addSpace();
        else if (const std::optional<Position> position = context.get_hooks().deliver(*token))
            output.add(*token, *position);
    }
    return output.finish();
}

/// Wave's description without the severity that it starts with.
template <typename Exception>
std::string errorLine(const Exception& error) {
    const std::string text = error.description();
    const std::size_t colon = text.find(": ");
    return errorLine(error.file_name(), error.line_no(),
                     colon == std::string::npos ? text : text.substr(colon + 2));
}

} // namespace

PreprocessedSource preprocess(std::string_view source, const std::vector<std::string>& options) {
    // Wave keeps its grammars and token pools in statics.
    static std::mutex waveMutex;
    const std::lock_guard lock(waveMutex);

    std::string text;
    std::optional<Context> context;
    try {
        Hooks hooks;
        hooks.countSource(source.size());
        text = prepare(std::string(source));
        context.emplace(text.begin(), text.end(), unnamedFile, hooks);
        configure(*context, options);
        return {run(*context), {}};
    } catch (const wave::cpp_exception& error) {
        return {{}, errorLine(error)};
    } catch (const wave::cpplexer::lexing_exception& error) {
        return {{}, errorLine(error)};
    } catch (const std::exception& error) {
        const bool started = context && !context->get_main_pos().get_file().empty();
        const Position position = started ? context->get_main_pos() : Position(unnamedFile);
        return {{}, errorLine(position.get_file().c_str(), position.get_line(), error.what())};
    }
}

} // namespace kestrane::cg::language
