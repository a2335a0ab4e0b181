#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "dorvik/Rectangle.h"
#include "vessa/Matrix4.h"
#include "vessa/RenderInterceptor.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

namespace support
{
	// Counts the pixels each draw and clear would write, from the geometry the render system is
	// asked to draw: every triangle is taken through the model-view and projection matrices into
	// the viewport and clipped to it, so a quad that reaches out of the window counts only its
	// part inside. Lines and points count nothing. It lets every call go on to the back-end.
	// The render system owns it: install() makes one.
	class PixelCounter : public vessa::RenderInterceptor
	{
	public:
		// One draw call as counted: its pixels and the state it was drawn with.
		struct Draw
		{
			double pixels = 0.0;
			bool clear = false;
			vessa::Texture* texture = nullptr;
			vessa::BlendMode blendMode;
			// The colour argument of the call; white for vertex colours.
			vessa::Color color;
			int vertices = 0;
		};

		// Pixels since the last reset, draws and clears together.
		double pixels = 0.0;
		double clearedPixels = 0.0;
		// Filled only while keepDraws is set.
		bool keepDraws = false;
		std::vector<Draw> draws;

		static PixelCounter* install()
		{
			PixelCounter* counter = new PixelCounter();
			vessa::renderSystem->setRenderInterceptor(counter);
			return counter;
		}

		void reset()
		{
			this->pixels = 0.0;
			this->clearedPixels = 0.0;
			this->draws.clear();
		}

		void clear() override
		{
			mrect viewport = vessa::renderSystem->getViewport();
			double area = (double)std::max(viewport.w, 0.0f) * (double)std::max(viewport.h, 0.0f);
			this->clearedPixels += area;
			this->pixels += area;
			if (this->keepDraws)
			{
				Draw draw;
				draw.pixels = area;
				draw.clear = true;
				this->draws.push_back(draw);
			}
		}
		bool render(const vessa::RenderOperation& operation, const vessa::ColoredTexturedVertex* vertices, int count) override
		{
			return this->count(operation, vertices, count, true);
		}
		bool render(const vessa::RenderOperation& operation, const vessa::ColoredVertex* vertices, int count) override
		{
			return this->count(operation, vertices, count, false);
		}
		bool render(const vessa::RenderOperation& operation, const vessa::TexturedVertex* vertices, int count,
		            const vessa::Color& color) override
		{
			return this->count(operation, vertices, count, true, color);
		}
		bool render(const vessa::RenderOperation& operation, const vessa::PlainVertex* vertices, int count,
		            const vessa::Color& color) override
		{
			return this->count(operation, vertices, count, false, color);
		}
		bool drawFilledRect(const mrect& rect, const vessa::Color& color) override
		{
			vessa::PlainVertex corners[4] = {{rect.x, rect.y, 0.0f},
			                                 {rect.x + rect.w, rect.y, 0.0f},
			                                 {rect.x, rect.y + rect.h, 0.0f},
			                                 {rect.x + rect.w, rect.y + rect.h, 0.0f}};
			return this->count(vessa::RenderOperation::TriangleStrip, corners, 4, false, color);
		}

		// The area of a triangle given in window pixels, clipped to the rectangle.
		static double clippedArea(const float (&xs)[3], const float (&ys)[3], const mrect& clip)
		{
			std::vector<std::pair<double, double>> polygon = {{xs[0], ys[0]}, {xs[1], ys[1]}, {xs[2], ys[2]}};
			// Sutherland-Hodgman against the four edges.
			auto cut = [&polygon](const std::function<double(double, double)>& inside)
			{
				std::vector<std::pair<double, double>> result;
				for (size_t i = 0; i < polygon.size(); ++i)
				{
					auto a = polygon[i];
					auto b = polygon[(i + 1) % polygon.size()];
					double da = inside(a.first, a.second);
					double db = inside(b.first, b.second);
					if (da >= 0.0)
					{
						result.push_back(a);
					}
					if ((da >= 0.0) != (db >= 0.0))
					{
						double t = da / (da - db);
						result.push_back({a.first + (b.first - a.first) * t, a.second + (b.second - a.second) * t});
					}
				}
				polygon = result;
			};
			double left = clip.x;
			double top = clip.y;
			double right = (double)clip.x + clip.w;
			double bottom = (double)clip.y + clip.h;
			cut([left](double x, double) { return x - left; });
			cut([right](double x, double) { return right - x; });
			cut([top](double, double y) { return y - top; });
			cut([bottom](double, double y) { return bottom - y; });
			double twice = 0.0;
			for (size_t i = 0; i < polygon.size(); ++i)
			{
				auto a = polygon[i];
				auto b = polygon[(i + 1) % polygon.size()];
				twice += a.first * b.second - b.first * a.second;
			}
			return std::fabs(twice) * 0.5;
		}

	private:
		template <class V>
		bool count(const vessa::RenderOperation& operation, const V* vertices, int count, bool textured,
		           const vessa::Color& color = vessa::Color::White)
		{
			vessa::RenderSystem* render = vessa::renderSystem;
			mivra::Matrix4 transform = render->getProjectionMatrix() * render->getModelviewMatrix();
			mrect viewport = render->getViewport();
			auto toWindow = [&](const V& vertex, float& x, float& y)
			{
				const float* m = transform.data;
				float cx = m[0] * vertex.x + m[4] * vertex.y + m[8] * vertex.z + m[12];
				float cy = m[1] * vertex.x + m[5] * vertex.y + m[9] * vertex.z + m[13];
				float cw = m[3] * vertex.x + m[7] * vertex.y + m[11] * vertex.z + m[15];
				cw = (cw != 0.0f ? cw : 1.0f);
				x = viewport.x + (cx / cw + 1.0f) * 0.5f * viewport.w;
				y = viewport.y + (1.0f - cy / cw) * 0.5f * viewport.h;
			};
			double area = 0.0;
			auto triangle = [&](int a, int b, int c)
			{
				float xs[3];
				float ys[3];
				toWindow(vertices[a], xs[0], ys[0]);
				toWindow(vertices[b], xs[1], ys[1]);
				toWindow(vertices[c], xs[2], ys[2]);
				area += clippedArea(xs, ys, viewport);
			};
			if (operation == vessa::RenderOperation::TriangleList)
			{
				for (int i = 0; i + 2 < count; i += 3)
				{
					triangle(i, i + 1, i + 2);
				}
			}
			else if (operation == vessa::RenderOperation::TriangleStrip)
			{
				for (int i = 0; i + 2 < count; ++i)
				{
					triangle(i, i + 1, i + 2);
				}
			}
			else if (operation == vessa::RenderOperation::TriangleFan)
			{
				for (int i = 1; i + 1 < count; ++i)
				{
					triangle(0, i, i + 1);
				}
			}
			this->pixels += area;
			if (this->keepDraws)
			{
				Draw draw;
				draw.pixels = area;
				draw.texture = (textured ? render->getTexture() : nullptr);
				draw.blendMode = render->getBlendMode();
				draw.vertices = count;
				draw.color = color;
				this->draws.push_back(draw);
			}
			return false;
		}
	};
} // namespace support
