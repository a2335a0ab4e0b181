#include <cmath>

#include "vessa/RenderState.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"

namespace vessaui
{
	namespace
	{
		const float scaleTolerance = 0.0001f;
		const unsigned char debugOutlineAlpha = 224;
	} // namespace

	void Object::draw()
	{
		if (!this->visible || this->color.a == 0 || std::fabs(this->scaleFactor.x) < scaleTolerance ||
		    std::fabs(this->scaleFactor.y) < scaleTolerance)
		{
			return;
		}
		vessa::RenderSystem* render = vessa::renderSystem;
		mivra::Matrix4 modelview = render->getModelviewMatrix();
		if (!this->clip || this->parent == nullptr)
		{
			this->_drawSubtree();
			render->setModelviewMatrix(modelview);
			return;
		}
		mrect viewport = render->getViewport();
		mrect ortho = render->getOrthoProjection();
		// Without a projection there are no pixels to clip to.
		if (ortho.w == 0.0f || ortho.h == 0.0f)
		{
			return;
		}
		float sx = viewport.w / ortho.w;
		float sy = viewport.h / ortho.h;
		mivra::Matrix4 projection = render->getProjectionMatrix();
		mrect parentRect = this->parent->getBoundingRect(nullptr);
		// The projection places points relative to the viewport's corner, which is not the window's
		// once an outer clip has moved the viewport: the corner is added before cutting by the viewport.
		mrect pixels((parentRect.x + ortho.x) * sx + viewport.x, (parentRect.y + ortho.y) * sy + viewport.y, parentRect.w * sx,
		             parentRect.h * sy);
		pixels.clip(viewport);
		if (pixels.w <= 0.0f || pixels.h <= 0.0f)
		{
			return;
		}
		mrect logical((pixels.x - viewport.x) / sx, (pixels.y - viewport.y) / sy, pixels.w / sx, pixels.h / sy);
		mrect clipRect(parentRect.x + ortho.x, parentRect.y + ortho.y, parentRect.w, parentRect.h);
		clipRect.clip(logical);
		render->setOrthoProjection(mrect(ortho.x - clipRect.x, ortho.y - clipRect.y, clipRect.w, clipRect.h));
		render->setViewport(pixels);
		this->_drawSubtree();
		render->setProjectionMatrix(projection);
		render->setViewport(viewport);
		render->setModelviewMatrix(modelview);
	}

	void Object::_drawSubtree()
	{
		vessa::RenderSystem* render = vessa::renderSystem;
		mivra::Matrix4 matrix = render->getModelviewMatrix();
		if (this->rect.x + this->pivot.x != 0.0f || this->rect.y + this->pivot.y != 0.0f)
		{
			matrix.translate(this->rect.x + this->pivot.x, this->rect.y + this->pivot.y, 0.0f);
		}
		if (this->angle != 0.0f)
		{
			matrix.rotate(this->angle, 0.0f, 0.0f, -1.0f);
		}
		if (this->scaleFactor.x != 1.0f || this->scaleFactor.y != 1.0f)
		{
			matrix.scale(this->scaleFactor.x, this->scaleFactor.y, 1.0f);
		}
		render->setModelviewMatrix(matrix);
		this->_draw();
		if (isDebugEnabled())
		{
			this->_drawDebug();
		}
		if (this->pivot.x != 0.0f || this->pivot.y != 0.0f)
		{
			matrix.translate(-this->pivot.x, -this->pivot.y, 0.0f);
			render->setModelviewMatrix(matrix);
		}
		for (Object* child : this->childObjects)
		{
			child->draw();
		}
	}

	void Object::_drawDebug()
	{
		vessa::RenderSystem* render = vessa::renderSystem;
		render->setBlendMode(vessa::BlendMode::Alpha);
		render->setColorMode(vessa::ColorMode::Multiply, 1.0f);
		mrect area(-this->pivot.x, -this->pivot.y, this->rect.w, this->rect.h);
		if (this->debugColor.a > 0)
		{
			render->drawFilledRect(area, this->debugColor);
		}
		vessa::Color outline(255, 255, 0, debugOutlineAlpha);
		if (this->hitTest == HitTest::DisabledRecursive)
		{
			outline = vessa::Color(255, 0, 0, debugOutlineAlpha);
		}
		else if (this->hitTest == HitTest::Disabled)
		{
			outline = vessa::Color(0, 255, 255, debugOutlineAlpha);
		}
		render->drawRect(area, outline);
		render->drawRect(mrect(-1.0f, -1.0f, 2.0f, 2.0f), vessa::Color(255, 255, 255, 255));
		render->drawRect(mrect(-3.0f, -3.0f, 6.0f, 6.0f), vessa::Color(0, 255, 0, 255));
	}
} // namespace vessaui
