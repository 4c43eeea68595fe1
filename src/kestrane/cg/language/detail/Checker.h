#pragma once

#include <kestrane/cg/language/detail/Builder.h>
#include <kestrane/cg/language/detail/Syntax.h>

#include <unordered_map>

namespace kestrane::cg::language {

/// Turns syntax into checked code: it knows what names mean, and leaves arithmetic to the builder.
///
/// A function is checked when it is first called, once for each set of parameter types, so a fault
/// in it spoils only the programs that need it. Everything throws CompileError.
class Checker {
public:
    using Names = std::unordered_map<std::string, Variable*>;

    /// The surroundings of the code being checked. While it lives, code goes into `function` and
    /// sees only the frame's own names and the global ones.
    class Frame {
    public:
        Frame(Checker& checker, Function& function);

        /// For code outside any function.
        explicit Frame(Checker& checker) : Frame(checker, scratch_) { scratch_.isOutside = true; }
        ~Frame();

        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;

        std::function<std::optional<int>(const std::string&)> enumerants;
        bool prefersEnumerants = false;

        /// Where sampler_state blocks are allowed, it receives each with its stand-in.
        std::map<Expr, const syntax::Node*>* samplerStates = nullptr;

    private:
        friend class Checker;

        Function scratch_;
        Checker& checker_;
        Frame* outer_;
        Function* outerFunction_;
        Location outerLocation_;
        std::vector<Names> scopes_;
        Names pastCounters_; ///< Of loops that have ended, which older effects go on using.
        Variable* self_ = nullptr;
        int libraryWidth_ = 0; ///< The N of floatN; 0 outside the library.
        int outerLoops_;
        int switches_ = 0;
        std::vector<const std::vector<Statement>*> outerBlocks_;
        bool returns_ = false;
    };

    /// One declaration of a function, with the types that a call would give its parameters.
    struct Overload {
        const syntax::Function* declaration = nullptr;
        std::vector<TypePtr> parameters;
        TypePtr owner; ///< Of a method.
        int libraryWidth = 0;
        int cost = 0;
    };

    /// `unit` must outlive the checker.
    Checker(Module& module, const syntax::Unit& unit);

    Builder builder;
    std::map<std::string, TypePtr> userTypes;

    /// Gives the initial values of const parameters, for array sizes. Throws NoValue for others.
    ParameterReader readConstant;

    // Checker.cpp: types and declarations.

    TypePtr resolve(const syntax::TypeName& name);
    void declare(const syntax::Struct& structure);
    void declare(const syntax::Typedef& alias);

    /// Declares a static in the global scope.
    Variable* declareStatic(const syntax::Declaration& declaration);
    void defineGlobal(Variable* variable);

    /// Makes a global read GL's own state, as its semantic says.
    void bindToState(const Variable* variable, std::string semantic);

    /// The type that a `declared` variable takes on from a `given` value: an unsized array gets its
    /// length, and an interface becomes the struct that implements it.
    TypePtr specialise(const TypePtr& declared, const TypePtr& given) const;
    bool isInterface(const Type& type) const;

    /// The value of an initialiser, for a variable of the `declared` type.
    Expr initialise(const TypePtr& declared, const syntax::Node& initialiser);
    int constantInteger(const syntax::Node& node);

    // CheckExpressions.cpp

    Expr expression(const syntax::Node& node);

    /// The items of a list, with those of the lists inside it.
    Exprs flatItems(const syntax::Node& list);

    // CheckCalls.cpp

    /// The declarations of an effect's own function.
    const std::vector<const syntax::Function*>& functionsNamed(const std::string& name) const;
    const Function& instantiate(const Overload& overload);

    /// The globals that emitVertex writes for the vertex it emits, with the semantic of each.
    const std::map<const Variable*, std::string>& emitRegisters() const { return emitRegisters_; }

private:
    struct Instance {
        const Function* function = nullptr; ///< Null while it is being checked.
        std::optional<CompileError> error;
    };
    using Declarations = std::vector<const syntax::Function*>;

    [[noreturn]] void fail(const std::string& what) const { builder.fail(what); }
    [[nodiscard]] NestingGuard enter(const Location& where);

    TypePtr namedType(const std::string& name) const;
    void checkSize(long parts, long components, int depth);
    void defineType(const std::string& name, const TypePtr& type);
    void define(Names& scope, Variable* variable) const;
    Expr initialiseFromList(const TypePtr& declared, const syntax::Node& list);

    Expr checkNode(const syntax::Node& node);
    Exprs expressions(const std::vector<syntax::Node>& nodes);
    Expr variableNamed(const std::string& name);
    Expr name(const std::string& name);
    Expr member(Expr whole, const std::string& name);
    std::optional<std::string> statePath(const syntax::Node& node);
    Expr part(const syntax::Node& node);
    Expr operation(const syntax::Node& node);
    Expr construct(const syntax::Node& node);
    Expr samplerState(const syntax::Node& node);

    Expr call(const std::string& name, const Exprs& arguments);
    Expr callMethod(Expr object, const std::string& name, const Exprs& arguments);
    Expr callByRows(const std::string& name, const Exprs& arguments);
    Expr invoke(Overload overload, const Declarations& declarations, Exprs arguments, Expr object);
    Expr emitVertex(const syntax::Node& call);
    Expr emitInto(const Varying& varying);
    Expr callGeometryFunction(const std::string& native);
    Declarations methodsNamed(const Type& type, const std::string& name) const;
    std::optional<Overload> match(const syntax::Function& declaration, const Exprs& arguments,
                                  bool inLibrary);
    std::optional<Overload> bestMatch(const Declarations& declarations, const Exprs& arguments,
                                      bool inLibrary);
    std::string signature(const syntax::Function& declaration);
    void checkFunction(const Overload& overload, Function& function);

    // CheckStatements.cpp

    void check(const syntax::Statement& statement, std::vector<Statement>& into);
    std::vector<Statement> scoped(const syntax::Statement& statement);
    void declareLocal(const syntax::Declaration& declaration, std::vector<Statement>& into);
    Expr condition(const syntax::Node& node);
    Expr effectOf(const syntax::Node& node);
    void loop(const syntax::Statement& statement, std::vector<Statement>& into);
    Statement choice(const syntax::Statement& statement);
    Statement jump(const syntax::Statement& statement);
    void needFragment(const std::string& what);
    void needGeometry(const std::string& what);

    Module& module_;
    Frame* frame_ = nullptr;
    int nesting_ = 0;
    Names globals_;
    std::unordered_map<const Variable*, std::string> stateBindings_;
    std::unordered_map<std::string, Declarations> functions_;
    std::unordered_map<std::string, const syntax::Struct*> structs_;
    std::map<std::pair<const syntax::Function*, std::string>, Instance> instances_;
    std::map<std::string, Variable*> emitRegistersBySemantic_;
    /// The statements being checked, from the function's body in: what runs before the code at
    /// hand.
    std::vector<const std::vector<Statement>*> openBlocks_;
    std::map<const Variable*, std::string> emitRegisters_;
    std::map<std::string, const Function*> geometryFunctions_;
};

} // namespace kestrane::cg::language
