/*
 * Gives a texture a GL framebuffer to draw into, with its colour image and depth buffer. GlId()
 * and Framebuffer() both go through MakeGl(), which builds the objects on first use and again when
 * GlContext's generation shows that the context was replaced. Both therefore need a current GL
 * context.
 */
#include "engine/render/RenderTexture.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace rl {

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(width, height, TextureFormat::RGBA32, false), depthBits_(depthBits) {
    // The image lives on the GPU, so the CPU copy is given up; clear() alone would keep its
    // memory.
    pixels_.clear();
    pixels_.shrink_to_fit();
    wrap = WrapMode::Clamp;
}

RenderTexture::~RenderTexture() { ReleaseTarget(); }

void RenderTexture::ReleaseTarget() {
    // GL names belong to one context. In a newer one the same numbers may denote other objects, so
    // stale names are forgotten, not deleted.
    if (GlContext::Alive() && targetGeneration_ == GlContext::Generation()) {
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
        if (glId_) glDeleteTextures(1, &glId_);
    }
    framebuffer_ = depthBuffer_ = glId_ = 0;
}

void RenderTexture::MakeGl() {
    if (framebuffer_ && targetGeneration_ == GlContext::Generation()) return;
    framebuffer_ = depthBuffer_ = glId_ = 0;
    targetGeneration_ = glGeneration_ = GlContext::Generation();
    glGenTextures(1, &glId_);
    glBindTexture(GL_TEXTURE_2D, glId_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampling();
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, depthBits_ <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8, width_, height_);
    // This can run in the middle of other drawing; without putting the binding back, the caller's
    // next draws would land in this texture.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glId_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthBits_ <= 16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                              GL_RENDERBUFFER, depthBuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error(Str("Render texture \"", name, "\" (", width_, "x", height_, ") could not be made; it stays empty"));
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        ReleaseTarget();
        targetGeneration_ = GlContext::Generation();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

uint32_t RenderTexture::GlId() {
    MakeGl();
    // Filter and wrap may change after the texture was made, so they are compared on each call;
    // sampling is set on the bound texture, hence the bind.
    if (glId_ && (uploadedFilter_ != filter || uploadedWrap_ != wrap)) {
        glBindTexture(GL_TEXTURE_2D, glId_);
        ApplySampling();
    }
    return glId_;
}

uint32_t RenderTexture::Framebuffer() {
    MakeGl();
    return framebuffer_;
}

}  // namespace rl
