#pragma once

#include <cstdint>

#include "dorvik/Enumeration.h"
#include "dorvik/Rectangle.h"
#include "vessa/Color.h"
#include "vessa/Matrix4.h"

namespace vessa
{
	class Texture;

	// Primitive kinds of the draw calls; the numbers are fixed.
	class RenderOperation : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(RenderOperation);

	public:
		static const RenderOperation TriangleList;
		static const RenderOperation TriangleStrip;
		static const RenderOperation LineList;
		static const RenderOperation LineStrip;
		static const RenderOperation PointList;
		static const RenderOperation TriangleFan;
	};

	// How a draw combines with the target.
	class BlendMode : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(BlendMode);

	public:
		static const BlendMode Alpha;
		static const BlendMode Add;
		static const BlendMode Subtract;
		static const BlendMode Overwrite;
	};

	// How a texel combines with the vertex or state colour.
	class ColorMode : public dorvik::Enumeration
	{
		DORVIK_ENUMERATION_CLASS(ColorMode);

	public:
		static const ColorMode Multiply;
		static const ColorMode AlphaMap;
		static const ColorMode Lerp;
	};

	// Vertex records go to the device unchanged: field order and strides are fixed. Colours are in
	// the device's native layout (RenderSystem::getNativeColorUInt).
	struct PlainVertex
	{
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;
	};

	struct ColoredVertex
	{
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;
		uint32_t color = 0;
	};

	struct TexturedVertex
	{
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;
		float u = 0.0f;
		float v = 0.0f;
	};

	struct ColoredTexturedVertex
	{
		float x = 0.0f;
		float y = 0.0f;
		float z = 0.0f;
		uint32_t color = 0;
		float u = 0.0f;
		float v = 0.0f;
	};

	static_assert(sizeof(PlainVertex) == 12 && sizeof(ColoredVertex) == 16 && sizeof(TexturedVertex) == 20 &&
	              sizeof(ColoredTexturedVertex) == 24);

	// One full set of render state: the render system keeps the caller's current one and a copy
	// of what the device last received.
	class RenderState
	{
	public:
		mrect viewport;
		bool viewportChanged;
		mivra::Matrix4 modelviewMatrix;
		bool modelviewMatrixChanged;
		mivra::Matrix4 projectionMatrix;
		bool projectionMatrixChanged;
		bool depthBuffer;
		bool depthBufferWrite;
		bool useTexture;
		bool useColor;
		// Not owned.
		Texture* texture;
		BlendMode blendMode;
		ColorMode colorMode;
		float colorModeFactor;
		Color color;

		RenderState();
		virtual ~RenderState();
		virtual void reset();
	};
} // namespace vessa
