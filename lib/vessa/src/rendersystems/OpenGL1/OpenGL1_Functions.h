#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace vessa
{
	class GlContext;
}

namespace vessa::detail
{
	// The entry points beyond OpenGL 1.1, fetched from the window layer's context once it exists;
	// null when the context lacks them.
	struct GlFunctions
	{
		PFNGLBLENDFUNCSEPARATEPROC blendFuncSeparate = nullptr;
		PFNGLBLENDEQUATIONSEPARATEPROC blendEquationSeparate = nullptr;
		PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
		PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
		PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
		PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
		PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
		PFNGLCLIPCONTROLPROC clipControl = nullptr;
		PFNGLCREATESHADERPROC createShader = nullptr;
		PFNGLSHADERSOURCEPROC shaderSource = nullptr;
		PFNGLCOMPILESHADERPROC compileShader = nullptr;
		PFNGLGETSHADERIVPROC getShaderiv = nullptr;
		PFNGLDELETESHADERPROC deleteShader = nullptr;
		PFNGLCREATEPROGRAMPROC createProgram = nullptr;
		PFNGLATTACHSHADERPROC attachShader = nullptr;
		PFNGLLINKPROGRAMPROC linkProgram = nullptr;
		PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
		PFNGLUSEPROGRAMPROC useProgram = nullptr;
		PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
		PFNGLGETUNIFORMLOCATIONPROC getUniformLocation = nullptr;
		PFNGLUNIFORM4FVPROC uniform4fv = nullptr;
		PFNGLUNIFORM4IVPROC uniform4iv = nullptr;
		PFNGLUNIFORM1IPROC uniform1i = nullptr;
		PFNGLGENBUFFERSPROC genBuffers = nullptr;
		PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
		PFNGLBINDBUFFERPROC bindBuffer = nullptr;
		PFNGLBUFFERDATAPROC bufferData = nullptr;
		PFNGLMAPBUFFERRANGEPROC mapBufferRange = nullptr;
		PFNGLUNMAPBUFFERPROC unmapBuffer = nullptr;
		PFNGLFENCESYNCPROC fenceSync = nullptr;
		PFNGLCLIENTWAITSYNCPROC clientWaitSync = nullptr;
		PFNGLDELETESYNCPROC deleteSync = nullptr;

		bool hasShaders() const { return this->createShader != nullptr && this->linkProgram != nullptr && this->uniform1i != nullptr; }
		bool hasSync() const { return this->fenceSync != nullptr && this->clientWaitSync != nullptr && this->deleteSync != nullptr; }
		bool hasBufferObjects() const
		{
			return this->genBuffers != nullptr && this->deleteBuffers != nullptr && this->bindBuffer != nullptr &&
			       this->bufferData != nullptr;
		}
	};

	GlFunctions& gl();
	void loadGlFunctions(GlContext& context);
} // namespace vessa::detail
