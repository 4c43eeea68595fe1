#pragma once

#include <kestrane/cg/Export.h>

/// Compiles CgFX effects and draws with them on plain OpenGL.
///
/// Handles are opaque, and null means none. A call that is given a null handle, or one whose effect
/// or context has been destroyed, sets an error, does nothing and returns null, zero or "". A
/// search that finds nothing returns null and is no error. Texts and value arrays belong to the
/// object that they describe and live as long as it does.
///
/// A context, with all that is made from it, serves one GL context and one thread at a time.
/// Different contexts are independent. Validating, setting and resetting passes and sampler states
/// and reading GL's matrices need that GL context current, and GLEW initialised.
namespace kestrane::cg {

using CGcontext = struct ContextHandle*;
using CGeffect = struct EffectHandle*;
using CGtechnique = struct TechniqueHandle*;
using CGpass = struct PassHandle*;
using CGprogram = struct ProgramHandle*;
using CGparameter = struct ParameterHandle*;
using CGannotation = struct AnnotationHandle*;
using CGstateassignment = struct StateAssignmentHandle*;
using CGstate = struct StateHandle*;

using CGbool = int;
inline constexpr CGbool CG_FALSE = 0;
inline constexpr CGbool CG_TRUE = 1;

/// The other vector and matrix types and the structs of a context have values without a name here.
enum CGtype : int {
    CG_UNKNOWN_TYPE = 0,
    CG_STRUCT = 1,
    CG_ARRAY = 2,
    CG_HALF = 1025,
    CG_FLOAT = 1045,
    CG_FLOAT2 = 1046,
    CG_SAMPLER1D = 1065,
    CG_SAMPLER2D = 1066,
    CG_SAMPLER3D = 1067,
    CG_SAMPLERRECT = 1068,
    CG_SAMPLERCUBE = 1069,
    CG_INT = 1093,
    CG_INT2 = 1095,
    CG_BOOL = 1114,
    CG_STRING = 1135,
    CG_TEXTURE = 1137,
    CG_SAMPLER1DARRAY = 1138,
    CG_SAMPLER2DARRAY = 1139,
    CG_SAMPLERCUBEARRAY = 1140,
    CG_SAMPLERBUF = 1141,
};

enum CGdomain : int {
    CG_VERTEX_DOMAIN = 1,
    CG_FRAGMENT_DOMAIN = 2,
    CG_GEOMETRY_DOMAIN = 3,
    CG_TESSELLATION_CONTROL_DOMAIN = 4,
    CG_TESSELLATION_EVALUATION_DOMAIN = 5,
};

enum CGenum : int { CG_IMMEDIATE_PARAMETER_SETTING = 4132 };

enum CGGLenum : int { CG_GL_MATRIX_IDENTITY, CG_GL_MODELVIEW_PROJECTION_MATRIX };

enum CGerror : int {
    CG_NO_ERROR = 0,
    CG_COMPILER_ERROR,
    CG_INVALID_TECHNIQUE_ERROR,
    CG_INVALID_HANDLE_ERROR,
    CG_INVALID_ARGUMENT_ERROR,
    CG_WRONG_TYPE_ERROR,
    CG_OUT_OF_BOUNDS_ERROR,
    CG_NOT_ENOUGH_DATA_ERROR,
    CG_DUPLICATE_NAME_ERROR,
};

// Contexts

KESTRANE_CG_API CGcontext cgCreateContext();

/// Frees the context with its effects and shared parameters. Their GL programs are deleted if their
/// GL context is current; otherwise they go when it goes.
KESTRANE_CG_API void cgDestroyContext(CGcontext context);

/// Makes the pass and sampler states known. Without them no technique that has states validates.
KESTRANE_CG_API void cgGLRegisterStates(CGcontext context);

/// When on, setting a pass binds the textures of its samplers. Off in a new context.
KESTRANE_CG_API void cgGLSetManageTextureParameters(CGcontext context, CGbool manage);

/// While held, values set on parameters reach the pass that is applied when the hold ends, all at
/// once, rather than at every change. Nothing may draw while it is held. Holds nest.
KESTRANE_CG_API void cgGLHoldPassUpdates(CGcontext context, CGbool hold);

/// There is one mode: a value that is set while a pass is active reaches the next draw.
KESTRANE_CG_API void cgSetParameterSettingMode(CGcontext context, CGenum mode);

// Errors, which each thread has for itself

/// The latest error since the previous call.
KESTRANE_CG_API CGerror cgGetError();

/// The text and code of the latest error since the previous call, also after cgGetError().
KESTRANE_CG_API const char* cgGetLastErrorString(CGerror* error);

/// What the compiler said of the latest effect or of the latest technique that failed, or null.
KESTRANE_CG_API const char* cgGetLastListing(CGcontext context);

// Effects

/// Null if the text does not compile. `options` is null or a null-ended list of "-Ifolder" and
/// "-Dname=value". Needs no GL context.
KESTRANE_CG_API CGeffect cgCreateEffect(CGcontext context, const char* source,
                                        const char* const* options);
KESTRANE_CG_API void cgDestroyEffect(CGeffect effect);

// Techniques and passes

KESTRANE_CG_API CGtechnique cgGetFirstTechnique(CGeffect effect);
KESTRANE_CG_API CGtechnique cgGetNextTechnique(CGtechnique technique);
KESTRANE_CG_API const char* cgGetTechniqueName(CGtechnique technique);

/// Builds the technique's GL programs, once. A failure sets an error and the context's listing.
KESTRANE_CG_API CGbool cgValidateTechnique(CGtechnique technique);
/// Whether the technique has been validated and has built, without trying.
KESTRANE_CG_API CGbool cgIsTechniqueValidated(CGtechnique technique);

KESTRANE_CG_API CGpass cgGetFirstPass(CGtechnique technique);
KESTRANE_CG_API CGpass cgGetNextPass(CGpass pass);
KESTRANE_CG_API CGpass cgGetNamedPass(CGtechnique technique, const char* name);

/// Null if the pass has no program for that stage. Once its technique is validated, a pass that
/// assigns no program has those of the pass before it.
KESTRANE_CG_API CGprogram cgGetPassProgram(CGpass pass, CGdomain domain);

/// Whether drawing in the pass reads GL's model-view matrix: its vertices go through the fixed
/// function, or through a program that reads that matrix or one made from it, or it sets the
/// position of a light or a plane, which GL takes in that matrix's coordinates. True also for a
/// pass whose technique does not validate. Builds the technique's programs, once.
KESTRANE_CG_API CGbool cgGLIsPassUsingModelView(CGpass pass);

/// Whether setting the pass takes in the model-view matrix that is loaded then: it places a light,
/// a direction or a plane, which GL takes in that matrix's coordinates, or it loads the model-view
/// matrix itself. Such a pass, once set, draws as it was placed whatever matrix is loaded after,
/// so a caller that draws at another matrix sets it again. True also for a pass whose technique
/// does not validate.
KESTRANE_CG_API CGbool cgGLIsPassPlacingByModelView(CGpass pass);

/// Whether a program or a state of a pass of the technique may read the parameter, or anything
/// inside it: false only where none can, so that a value set on it is never seen while the
/// technique draws. True for a technique that has not been validated, and for a handle that is not
/// one.
KESTRANE_CG_API CGbool cgIsParameterUsed(CGparameter parameter, CGtechnique technique);

/// Applies the programs, states and textures of a pass. Further passes of its technique may follow
/// without a reset, and other techniques may be set and reset inside it.
KESTRANE_CG_API void cgSetPassState(CGpass pass);

/// Ends the pass's technique: the program and the states are again what they were before its first
/// pass was set, and the active texture unit is 0.
KESTRANE_CG_API void cgResetPassState(CGpass pass);

// Finding parameters

KESTRANE_CG_API CGparameter cgGetFirstEffectParameter(CGeffect effect);

/// The next parameter of the same effect, or the next member of the same struct or array.
KESTRANE_CG_API CGparameter cgGetNextParameter(CGparameter parameter);

/// The first parameter with that semantic, in any letter case.
KESTRANE_CG_API CGparameter cgGetEffectParameterBySemantic(CGeffect effect, const char* semantic);
KESTRANE_CG_API CGparameter cgGetNamedStructParameter(CGparameter parameter, const char* name);
KESTRANE_CG_API CGparameter cgGetArrayParameter(CGparameter parameter, int index);

// Describing parameters

KESTRANE_CG_API const char* cgGetParameterName(CGparameter parameter);

/// As the effect writes it; "" if there is none.
KESTRANE_CG_API const char* cgGetParameterSemantic(CGparameter parameter);

/// CG_ARRAY for every array and CG_STRUCT for every struct.
KESTRANE_CG_API CGtype cgGetParameterType(CGparameter parameter);

/// The type of one component: CG_FLOAT for an array of float4x4.
KESTRANE_CG_API CGtype cgGetParameterBaseType(CGparameter parameter);

/// Like cgGetParameterType(), but a struct gives its own type.
KESTRANE_CG_API CGtype cgGetParameterNamedType(CGparameter parameter);

/// A vector is one row. An array answers for its elements, and what holds no numbers with 0.
KESTRANE_CG_API int cgGetParameterRows(CGparameter parameter);
KESTRANE_CG_API int cgGetParameterColumns(CGparameter parameter);

KESTRANE_CG_API int cgGetArraySize(CGparameter parameter, int dimension);

/// The product of all dimensions; 0, and no error, for what is no array.
KESTRANE_CG_API int cgGetArrayTotalSize(CGparameter parameter);

/// The named type of the innermost elements. Structs declared alike in one context are equal.
KESTRANE_CG_API CGtype cgGetArrayType(CGparameter parameter);

/// The type as an effect writes it, such as "float4"; "struct" and "array" for those.
KESTRANE_CG_API const char* cgGetTypeString(CGtype type);

// Values, converted to and from the parameter's own type. The c calls take matrices column by
// column, the r calls row by row.

/// Reads at most `count` components of a number, vector, matrix or array; returns how many.
KESTRANE_CG_API int cgGetParameterValuefc(CGparameter parameter, int count, float* values);
KESTRANE_CG_API int cgGetParameterValueic(CGparameter parameter, int count, int* values);

/// The same of the value that the declaration gives, as evaluated when the effect was compiled, or
/// zeros where it gives none: what the parameter held before anything was set on it or connected to
/// it. Of a shared parameter, zeros.
KESTRANE_CG_API int cgGetParameterDefaultValuefc(CGparameter parameter, int count, float* values);
KESTRANE_CG_API int cgGetParameterDefaultValueic(CGparameter parameter, int count, int* values);

/// A number that grows whenever a value inside the parameter changes, however it was set, also
/// through the shared parameter that it is connected to. While it stays the same, so do the values;
/// writing the values that the parameter already holds leaves it alone. 0 for a handle that is not
/// one.
KESTRANE_CG_API unsigned long long cgGetParameterVersion(CGparameter parameter);

/// Writes all components. Fewer values than that are an error.
KESTRANE_CG_API void cgSetParameterValuefc(CGparameter parameter, int count, const float* values);
KESTRANE_CG_API void cgSetParameterValueic(CGparameter parameter, int count, const int* values);

/// Write the leading components of a number or vector. Those that it lacks are dropped.
KESTRANE_CG_API void cgSetParameter1i(CGparameter parameter, int x);
KESTRANE_CG_API void cgSetParameter1f(CGparameter parameter, float x);
KESTRANE_CG_API void cgSetParameter2f(CGparameter parameter, float x, float y);
KESTRANE_CG_API void cgSetParameter3f(CGparameter parameter, float x, float y, float z);
KESTRANE_CG_API void cgSetParameter4f(CGparameter parameter, float x, float y, float z, float w);
KESTRANE_CG_API void cgSetParameter4fv(CGparameter parameter, const float* values);

/// Take a 4 by 4 matrix. A smaller parameter receives its upper left part.
KESTRANE_CG_API void cgSetMatrixParameterfc(CGparameter parameter, const float* matrix);
KESTRANE_CG_API void cgSetMatrixParameterfr(CGparameter parameter, const float* matrix);
KESTRANE_CG_API void cgGLSetMatrixParameterfc(CGparameter parameter, const float* matrix);

/// Writes `count` 4 by 4 matrices to the elements from `offset` on, as far as the array reaches.
KESTRANE_CG_API void cgGLSetMatrixParameterArrayfc(CGparameter parameter, long offset, long count,
                                                   const float* matrices);

/// Writes what GL's matrix is at the time of the call.
KESTRANE_CG_API void cgGLSetStateMatrixParameter(CGparameter parameter, CGGLenum matrix,
                                                 CGGLenum transform);

/// Gives a sampler the GL texture of that name, which stays the caller's.
KESTRANE_CG_API void cgGLSetTextureParameter(CGparameter sampler, unsigned texture);

// Shared parameters, which belong to the context

KESTRANE_CG_API CGparameter cgCreateParameter(CGcontext context, CGtype type);
KESTRANE_CG_API CGparameter cgCreateParameterArray(CGcontext context, CGtype type, int length);

/// A struct that the effect declares, or CG_UNKNOWN_TYPE. The type lasts as long as the context.
KESTRANE_CG_API CGtype cgGetNamedUserType(CGeffect effect, const char* name);

/// From now on `to`, a parameter of an effect, has the value of the shared parameter `from`, down
/// to its members and samplers. Both must be of one type.
KESTRANE_CG_API void cgConnectParameter(CGparameter from, CGparameter to);

// Annotations

KESTRANE_CG_API CGannotation cgGetFirstParameterAnnotation(CGparameter parameter);
KESTRANE_CG_API CGannotation cgGetFirstTechniqueAnnotation(CGtechnique technique);
KESTRANE_CG_API CGannotation cgGetFirstPassAnnotation(CGpass pass);
KESTRANE_CG_API CGannotation cgGetNextAnnotation(CGannotation annotation);
KESTRANE_CG_API CGannotation cgGetNamedParameterAnnotation(CGparameter parameter, const char* name);
KESTRANE_CG_API CGannotation cgGetNamedTechniqueAnnotation(CGtechnique technique, const char* name);
KESTRANE_CG_API CGannotation cgGetNamedPassAnnotation(CGpass pass, const char* name);

KESTRANE_CG_API const char* cgGetAnnotationName(CGannotation annotation);
KESTRANE_CG_API CGtype cgGetAnnotationType(CGannotation annotation);

/// Null, and no error, if the annotation holds no string.
KESTRANE_CG_API const char* cgGetStringAnnotationValue(CGannotation annotation);

/// All values, and their number in `count`. Numbers are converted; null if there are none.
KESTRANE_CG_API const float* cgGetFloatAnnotationValues(CGannotation annotation, int* count);
KESTRANE_CG_API const int* cgGetIntAnnotationValues(CGannotation annotation, int* count);
KESTRANE_CG_API const CGbool* cgGetBoolAnnotationValues(CGannotation annotation, int* count);
KESTRANE_CG_API const char* const* cgGetStringAnnotationValues(CGannotation annotation, int* count);

/// Adds an annotation of a number, vector or matrix type, all zero. Its name must be new.
KESTRANE_CG_API CGannotation cgCreateParameterAnnotation(CGparameter parameter, const char* name,
                                                         CGtype type);
KESTRANE_CG_API CGbool cgSetBoolAnnotation(CGannotation annotation, CGbool value);

// Sampler states

KESTRANE_CG_API CGstateassignment cgGetFirstSamplerStateAssignment(CGparameter sampler);
KESTRANE_CG_API CGstateassignment cgGetNextStateAssignment(CGstateassignment assignment);

/// Finds the state in any letter case.
KESTRANE_CG_API CGstateassignment cgGetNamedSamplerStateAssignment(CGparameter sampler,
                                                                   const char* name);
KESTRANE_CG_API CGstate cgGetSamplerStateAssignmentState(CGstateassignment assignment);

/// The usual spelling, such as "Texture" or "MinFilter", however the effect writes it.
KESTRANE_CG_API const char* cgGetStateName(CGstate state);

/// The texture parameter that a "Texture" state names.
KESTRANE_CG_API CGparameter cgGetTextureStateAssignmentValue(CGstateassignment assignment);

/// Applies the sampler's states to the texture that is bound to the target of its kind.
KESTRANE_CG_API void cgSetSamplerState(CGparameter sampler);

} // namespace kestrane::cg
