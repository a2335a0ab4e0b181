/*
 * Defines the named constants for render operations, blend modes and colour modes, and the
 * defaults of the state record that RenderSystem keeps twice: once as requested by callers, once
 * as last sent to the device.
 */
#include "vessa/RenderState.h"

namespace vessa
{
	const RenderOperation RenderOperation::TriangleList("TriangleList", 0);
	const RenderOperation RenderOperation::TriangleStrip("TriangleStrip", 1);
	const RenderOperation RenderOperation::LineList("LineList", 2);
	const RenderOperation RenderOperation::LineStrip("LineStrip", 3);
	const RenderOperation RenderOperation::PointList("PointList", 4);
	const RenderOperation RenderOperation::TriangleFan("TriangleFan", 5);

	const BlendMode BlendMode::Alpha("Alpha");
	const BlendMode BlendMode::Add("Add");
	const BlendMode BlendMode::Subtract("Subtract");
	const BlendMode BlendMode::Overwrite("Overwrite");

	const ColorMode ColorMode::Multiply("Multiply");
	const ColorMode ColorMode::AlphaMap("AlphaMap");
	const ColorMode ColorMode::Lerp("Lerp");

	RenderState::RenderState()
	{
		this->reset();
	}

	RenderState::~RenderState() {}

	void RenderState::reset()
	{
		// The changed flags start as true, not false, so that the next state update sends even the
		// default matrices to a device whose own values are unknown.
		this->viewport.set(0.0f, 0.0f, 1.0f, 1.0f);
		this->viewportChanged = true;
		this->modelviewMatrix.setIdentity();
		this->modelviewMatrixChanged = true;
		this->projectionMatrix.setIdentity();
		this->projectionMatrixChanged = true;
		this->depthBuffer = false;
		this->depthBufferWrite = false;
		this->useTexture = false;
		this->useColor = false;
		this->texture = nullptr;
		this->blendMode = BlendMode::Alpha;
		this->colorMode = ColorMode::Multiply;
		this->colorModeFactor = 1.0f;
		this->color = Color(0, 0, 0, 255);
	}
} // namespace vessa
