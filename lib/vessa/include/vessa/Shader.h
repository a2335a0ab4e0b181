#pragma once

#include "dorvik/String.h"

namespace vessa
{
	class RenderSystem;

	// A device pixel shader; made only by the render system. The code is the back-end's source text.
	class PixelShader
	{
		friend class RenderSystem;

	public:
		virtual bool isLoaded() const = 0;
		// One 16-byte register per element, starting at register 0.
		virtual void setConstantsB(const int* data, int count) = 0;
		virtual void setConstantsI(const int* data, int count) = 0;
		virtual void setConstantsF(const float* data, int count) = 0;
		virtual ~PixelShader();
		virtual bool _createShader(const dstr& code) = 0;
	};

	// A device vertex shader; made only by the render system.
	class VertexShader
	{
		friend class RenderSystem;

	public:
		virtual bool isLoaded() const = 0;
		virtual void setConstantsB(const int* data, int count) = 0;
		virtual void setConstantsI(const int* data, int count) = 0;
		virtual void setConstantsF(const float* data, int count) = 0;
		virtual ~VertexShader();
		virtual bool _createShader(const dstr& code) = 0;
	};
} // namespace vessa
