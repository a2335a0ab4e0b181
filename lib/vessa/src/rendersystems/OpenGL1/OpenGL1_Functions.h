#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace vessa::detail
{
	// The entry points beyond OpenGL 1.1, fetched through SDL once a context exists; null when the
	// context lacks them.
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
	};

	GlFunctions& gl();
	void loadGlFunctions();
} // namespace vessa::detail
