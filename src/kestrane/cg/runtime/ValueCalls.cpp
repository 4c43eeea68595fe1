#include <kestrane/cg/cg.h>

#include <kestrane/cg/runtime/detail/Error.h>
#include <kestrane/cg/runtime/detail/Parameter.h>

namespace kestrane::cg {

using namespace runtime;
using language::TypeKind;

namespace {

constexpr int matrixSize = 4;
using Matrix = std::array<float, matrixSize * matrixSize>;

/// Null, with an error set, unless there are values and the parameter is of a type to take them.
template <typename Predicate>
Parameter* parameterFor(CGparameter handle, const void* values, Predicate suits) {
    Parameter* parameter = Parameter::from(handle);
    const bool usable = parameter && require(suits(*parameter), CG_WRONG_TYPE_ERROR) &&
                        require(values, CG_INVALID_ARGUMENT_ERROR);
    return usable ? parameter : nullptr;
}

bool holdsNumbers(const Parameter& parameter) {
    return parameter.elementType->isNumeric();
}

bool isOneRow(const Parameter& parameter) {
    return parameter.type->rows == 1;
}

bool isMatrix(const Parameter& parameter) {
    return parameter.type->kind == TypeKind::Matrix;
}

bool isMatrixArray(const Parameter& parameter) {
    return parameter.type->kind == TypeKind::Array &&
           parameter.elementType->kind == TypeKind::Matrix;
}

template <typename Number>
int getAll(CGparameter handle, int count, Number* values) {
    const Parameter* parameter = parameterFor(handle, values, holdsNumbers);
    return parameter ? parameter->read(count, values) : 0;
}

template <typename Number>
int getAllInitial(CGparameter handle, int count, Number* values) {
    const Parameter* parameter = parameterFor(handle, values, holdsNumbers);
    return parameter ? parameter->readInitial(count, values) : 0;
}

template <typename Number>
void setAll(CGparameter handle, int count, const Number* values) {
    Parameter* parameter = parameterFor(handle, values, holdsNumbers);
    if (!parameter || !require(count >= parameter->type->componentCount, CG_NOT_ENOUGH_DATA_ERROR))
        return;
    const language::Type& element = *parameter->elementType;
    parameter->write<Number>({values, element.rows, element.columns, Order::Columns}, 0,
                             parameter->type->leafCount);
}

template <typename Number>
void setLeading(CGparameter handle, int count, const Number* values) {
    if (Parameter* parameter = parameterFor(handle, values, isOneRow))
        parameter->write<Number>({values, 1, count, Order::Rows}, 0, 1);
}

template <typename Number>
void setLeading(CGparameter handle, std::initializer_list<Number> values) {
    setLeading(handle, values.size(), values.begin());
}

void setMatrix(CGparameter handle, const float* matrix, Order order) {
    if (Parameter* parameter = parameterFor(handle, matrix, isMatrix))
        parameter->write<float>({matrix, matrixSize, matrixSize, order}, 0, 1);
}

Matrix modelViewProjection() {
    Matrix modelView{}, projection{}, product{};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    for (int column = 0; column < matrixSize; ++column)
        for (int k = 0; k < matrixSize; ++k)
            for (int row = 0; row < matrixSize; ++row)
                product[column * matrixSize + row] +=
                    projection[k * matrixSize + row] * modelView[column * matrixSize + k];
    return product;
}

} // namespace

int cgGetParameterValuefc(CGparameter parameter, int count, float* values) {
    return getAll(parameter, count, values);
}

int cgGetParameterValueic(CGparameter parameter, int count, int* values) {
    return getAll(parameter, count, values);
}

int cgGetParameterDefaultValuefc(CGparameter parameter, int count, float* values) {
    return getAllInitial(parameter, count, values);
}

int cgGetParameterDefaultValueic(CGparameter parameter, int count, int* values) {
    return getAllInitial(parameter, count, values);
}

unsigned long long cgGetParameterVersion(CGparameter handle) {
    const Parameter* parameter = Parameter::from(handle);
    return parameter ? parameter->version() : 0;
}

void cgSetParameterValuefc(CGparameter parameter, int count, const float* values) {
    setAll(parameter, count, values);
}

void cgSetParameterValueic(CGparameter parameter, int count, const int* values) {
    setAll(parameter, count, values);
}

void cgSetParameter1i(CGparameter parameter, int x) {
    setLeading(parameter, {x});
}

void cgSetParameter1f(CGparameter parameter, float x) {
    setLeading(parameter, {x});
}

void cgSetParameter2f(CGparameter parameter, float x, float y) {
    setLeading(parameter, {x, y});
}

void cgSetParameter3f(CGparameter parameter, float x, float y, float z) {
    setLeading(parameter, {x, y, z});
}

void cgSetParameter4f(CGparameter parameter, float x, float y, float z, float w) {
    setLeading(parameter, {x, y, z, w});
}

void cgSetParameter4fv(CGparameter parameter, const float* values) {
    setLeading(parameter, 4, values);
}

void cgSetMatrixParameterfc(CGparameter parameter, const float* matrix) {
    setMatrix(parameter, matrix, Order::Columns);
}

void cgSetMatrixParameterfr(CGparameter parameter, const float* matrix) {
    setMatrix(parameter, matrix, Order::Rows);
}

void cgGLSetMatrixParameterfc(CGparameter parameter, const float* matrix) {
    setMatrix(parameter, matrix, Order::Columns);
}

void cgGLSetMatrixParameterArrayfc(CGparameter handle, long offset, long count,
                                   const float* matrices) {
    Parameter* array = parameterFor(handle, matrices, isMatrixArray);
    if (!array)
        return;
    const long length = array->type->leafCount;
    if (require(offset >= 0 && offset < length && count >= 0, CG_OUT_OF_BOUNDS_ERROR))
        array->write<float>({matrices, matrixSize, matrixSize, Order::Columns}, offset,
                            std::min(count, length - offset));
}

void cgGLSetStateMatrixParameter(CGparameter parameter, CGGLenum matrix, CGGLenum transform) {
    if (require(matrix == CG_GL_MODELVIEW_PROJECTION_MATRIX && transform == CG_GL_MATRIX_IDENTITY,
                CG_INVALID_ARGUMENT_ERROR))
        setMatrix(parameter, modelViewProjection().data(), Order::Columns);
}

} // namespace kestrane::cg
