#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "vessa/Matrix4.h"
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

		// Local points to window pixels for a matrix that only moves and scales: x' = ax x + bx.
		struct PixelMap
		{
			float ax = 1.0f;
			float bx = 0.0f;
			float ay = 1.0f;
			float by = 0.0f;
		};

		// Whether the object and its subtree hide every pixel of the viewport, drawn with the map of its
		// parent's children. Rotated, mirrored, clipping or translucent objects are never taken as hiding:
		// the rule only has to be right when it says yes.
		bool hidesViewport(const Object* object, const PixelMap& parent, const mrect& viewport)
		{
			mvec2 scale = object->getScale();
			if (!object->isVisible() || object->getAngle() != 0.0f || object->isClip() || !(scale.x > scaleTolerance) ||
			    !(scale.y > scaleTolerance) || object->getAlpha() != 255)
			{
				return false;
			}
			// As _drawSubtree places it: moved to its rectangle and pivot, scaled about the pivot.
			mvec2 position = object->getPosition();
			mvec2 pivot = object->getPivot();
			PixelMap map;
			map.ax = parent.ax * scale.x;
			map.bx = parent.ax * (position.x + pivot.x - scale.x * pivot.x) + parent.bx;
			map.ay = parent.ay * scale.y;
			map.by = parent.ay * (position.y + pivot.y - scale.y * pivot.y) + parent.by;
			if (object->_isOpaque() && object->getDerivedColor().a == 255)
			{
				// Pixel centres decide which pixels a quad writes.
				mvec2 size = object->getSize();
				float left = map.bx;
				float right = map.ax * size.x + map.bx;
				float top = map.by;
				float bottom = map.ay * size.y + map.by;
				if (left <= viewport.x + 0.25f && top <= viewport.y + 0.25f && right >= viewport.x + viewport.w - 0.25f &&
				    bottom >= viewport.y + viewport.h - 0.25f)
				{
					return true;
				}
			}
			const darray<Object*>& children = object->getChildObjects();
			for (int i = (int)children.size() - 1; i >= 0; --i)
			{
				if (hidesViewport(children[i], map, viewport))
				{
					return true;
				}
			}
			return false;
		}
		// The pixel map of a model-view under the current projection; false unless it only moves and scales.
		bool pixelMapOf(const mivra::Matrix4& modelview, PixelMap& map)
		{
			vessa::RenderSystem* render = vessa::renderSystem;
			mivra::Matrix4 transform = render->getProjectionMatrix() * modelview;
			const float* m = transform.data;
			// Only a matrix that moves and scales maps a rectangle onto a rectangle of pixels.
			if (m[1] != 0.0f || m[4] != 0.0f || m[3] != 0.0f || m[7] != 0.0f || m[15] != 1.0f || !(m[0] > 0.0f) || !(m[5] < 0.0f))
			{
				return false;
			}
			mrect viewport = render->getViewport();
			map.ax = m[0] * 0.5f * viewport.w;
			map.bx = viewport.x + (m[12] + 1.0f) * 0.5f * viewport.w;
			map.ay = -m[5] * 0.5f * viewport.h;
			map.by = viewport.y + (1.0f - m[13]) * 0.5f * viewport.h;
			return true;
		}

		// Drawn whole, as it is placed: no clip, turn or vanishing scale on its way up.
		bool drawnPlain(const Object* picture)
		{
			for (const Object* object = picture; object != nullptr; object = object->getParent())
			{
				mvec2 scale = object->getScale();
				if (object->isClip() || object->getAngle() != 0.0f || !(scale.x > scaleTolerance) || !(scale.y > scaleTolerance))
				{
					return false;
				}
			}
			return true;
		}

		// Whether every pixel centre of the row lies inside one of the spans, by more than the margin
		// either side: a centre on an edge goes to one side or the other as the rasteriser rounds.
		bool coversRow(std::vector<std::pair<float, float>>& spans, float left, float right)
		{
			const float margin = 1.0f / 64.0f;
			std::sort(spans.begin(), spans.end());
			float centre = left + 0.5f;
			for (const std::pair<float, float>& span : spans)
			{
				if (centre >= right)
				{
					break;
				}
				if (span.first + margin > centre)
				{
					return false;
				}
				const float reach = span.second - margin;
				if (reach >= centre)
				{
					centre = left + 0.5f + std::floor(reach - left - 0.5f) + 1.0f;
				}
			}
			return (centre >= right);
		}
	} // namespace

	bool coversViewport(const darray<Object*>& pictures)
	{
		vessa::RenderSystem* render = vessa::renderSystem;
		PixelMap map;
		if (render == nullptr || !pixelMapOf(render->getModelviewMatrix(), map))
		{
			return false;
		}
		std::vector<mrect> rects;
		for (const Object* picture : pictures)
		{
			if (picture != nullptr && picture->isDerivedVisible() && picture->_isOpaque() && picture->getDerivedColor().a == 255 &&
			    drawnPlain(picture))
			{
				mrect bounds = picture->getBoundingRect(nullptr);
				rects.push_back(mrect(map.ax * bounds.x + map.bx, map.ay * bounds.y + map.by, map.ax * bounds.w, map.ay * bounds.h));
			}
		}
		const mrect viewport = render->getViewport();
		if (rects.empty() || viewport.w <= 0.0f || viewport.h <= 0.0f)
		{
			return false;
		}
		const float margin = 1.0f / 64.0f;
		std::vector<std::pair<float, float>> spans;
		for (float y = viewport.y + 0.5f; y < viewport.y + viewport.h; y += 1.0f)
		{
			spans.clear();
			for (const mrect& rect : rects)
			{
				if (rect.y + margin <= y && y <= rect.y + rect.h - margin)
				{
					spans.push_back({rect.x, rect.x + rect.w});
				}
			}
			if (!coversRow(spans, viewport.x, viewport.x + viewport.w))
			{
				return false;
			}
		}
		return true;
	}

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
		int first = (int)this->_firstSeenChild(matrix);
		for (int i = first; i < this->childObjects.size(); ++i)
		{
			this->childObjects[i]->draw();
		}
	}

	size_t Object::_firstSeenChild(const mivra::Matrix4& modelview) const
	{
		// The debug outlines of hidden objects are still wanted.
		if (this->childObjects.size() < 2 || isDebugEnabled())
		{
			return 0;
		}
		PixelMap map;
		if (!pixelMapOf(modelview, map))
		{
			return 0;
		}
		mrect viewport = vessa::renderSystem->getViewport();
		for (int i = this->childObjects.size() - 1; i > 0; --i)
		{
			if (hidesViewport(this->childObjects[i], map, viewport))
			{
				return (size_t)i;
			}
		}
		return 0;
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
