/*
 * Uploads vertices and indices to GL buffers that are refilled often, and draws from them. The GL
 * objects are made at the first upload and again after the context generation changes, so
 * construction needs no context. After such a change the old contents are gone, and Draw does
 * nothing until data is uploaded again.
 */
#include "engine/render/DynamicVertexBuffer.h"

#include <epoxy/gl.h>

#include "engine/render/GlContext.h"

namespace rl {

namespace {
GLenum ToGl(PrimitiveKind k) {
    switch (k) {
        case PrimitiveKind::TriangleStrip: return GL_TRIANGLE_STRIP;
        case PrimitiveKind::Lines: return GL_LINES;
        case PrimitiveKind::Points: return GL_POINTS;
        default: return GL_TRIANGLES;
    }
}
}  // namespace

DynamicVertexBuffer::DynamicVertexBuffer(size_t stride, std::vector<VertexAttribute> attributes)
    : stride_(stride), attributes_(std::move(attributes)) {}

DynamicVertexBuffer::~DynamicVertexBuffer() {
    // Names from an earlier context generation are not deleted, since the same numbers may now
    // belong to other objects.
    if (vao_ && GlContext::Alive() && generation_ == GlContext::Generation()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        if (ebo_) glDeleteBuffers(1, &ebo_);
    }
}

void DynamicVertexBuffer::Make() {
    if (vao_ && generation_ == GlContext::Generation()) return;
    generation_ = GlContext::Generation();
    vboCapacity_ = eboCapacity_ = 0;
    ebo_ = 0;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // glVertexAttribPointer records the buffer bound here in the vertex array, so vbo_ must be
    // bound first. Later uploads resize it under the same name, and the layout stays valid.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    for (auto& a : attributes_) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, a.normalizedBytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
                              a.normalizedBytes ? GL_TRUE : GL_FALSE, GLsizei(stride_),
                              reinterpret_cast<const void*>(a.offset));
    }
    glBindVertexArray(0);
}

void DynamicVertexBuffer::SetVertices(const void* data, size_t vertexCount) {
    Make();
    size_t bytes = vertexCount * stride_;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (bytes > vboCapacity_) {
        // Half as much again plus 64 bytes is reserved, so slight growth fits the same capacity:
        // 2000 bytes reserve 3064.
        vboCapacity_ = bytes * 3 / 2 + 64;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for draws still using it.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
    vertexCount_ = vertexCount;
}

void DynamicVertexBuffer::SetIndices(const uint32_t* indices, size_t count) {
    Make();
    // The index buffer binding is part of the vertex array's state, so the array must be bound
    // first for Draw to find the indices.
    glBindVertexArray(vao_);
    if (!ebo_) glGenBuffers(1, &ebo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    size_t bytes = count * sizeof(uint32_t);
    if (bytes > eboCapacity_) eboCapacity_ = bytes * 3 / 2 + 64;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(eboCapacity_), nullptr, GL_DYNAMIC_DRAW);
    if (bytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(bytes), indices);
    glBindVertexArray(0);
    indexCount_ = count;
}

void DynamicVertexBuffer::Draw(PrimitiveKind kind, size_t first, size_t count) {
    if (!vao_ || generation_ != GlContext::Generation()) return;
    glBindVertexArray(vao_);
    if (ebo_ && indexCount_) {
        // A request past the end is cut: with 100 indices, first 90 and count 20 draws 10, and
        // first 100 draws nothing.
        if (!count || first + count > indexCount_) count = first < indexCount_ ? indexCount_ - first : 0;
        if (count)
            glDrawElements(ToGl(kind), GLsizei(count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(first * sizeof(uint32_t)));
    } else {
        if (!count || first + count > vertexCount_) count = first < vertexCount_ ? vertexCount_ - first : 0;
        if (count) glDrawArrays(ToGl(kind), GLint(first), GLsizei(count));
    }
    glBindVertexArray(0);
}

}  // namespace rl
