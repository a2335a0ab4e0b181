#include "OpenGL1_ScaledCopies.h"

#include <algorithm>
#include <utility>

#include "OpenGL1_Functions.h"

namespace vessa
{
	namespace
	{
		// Drawn frames a copy outlives its last draw by: a menu shown over a level for a moment keeps
		// the level's floor.
		const int64_t keptFrames = 120;
		// Copies kept at most: a window-sized one is a few megabytes, eight at a window of 1920x1080.
		const int maximumCopies = 4;
		// Draws remembered, copied or not.
		const size_t maximumEntries = 8;
	} // namespace

	bool OpenGL1_ScaledCopies::Key::operator==(const Key& other) const
	{
		return (this->source == other.source && this->generation == other.generation && this->addressMode == other.addressMode &&
		        this->left == other.left && this->top == other.top && this->right == other.right && this->bottom == other.bottom &&
		        this->width == other.width && this->height == other.height && this->x0 == other.x0 && this->y0 == other.y0 &&
		        this->x1 == other.x1 && this->y1 == other.y1 && this->anchored == other.anchored);
	}

	unsigned int OpenGL1_ScaledCopies::find(const Key& key, unsigned int boundFramebuffer, unsigned int boundTexture,
	                                        const std::function<void()>& drawSource)
	{
		auto found = std::find_if(this->entries.begin(), this->entries.end(), [&key](const Entry& entry) { return entry.key == key; });
		if (found == this->entries.end())
		{
			if (this->entries.size() >= maximumEntries)
			{
				// A draw not copied makes room first, so that pictures changing every frame never push out a
				// copy in use; then the one drawn longest ago.
				auto oldest =
				    std::min_element(this->entries.begin(), this->entries.end(),
				                     [](const Entry& a, const Entry& b)
				                     { return std::make_pair(a.texture != 0, a.lastFrame) < std::make_pair(b.texture != 0, b.lastFrame); });
				_delete(*oldest);
				this->entries.erase(oldest);
			}
			Entry entry;
			entry.key = key;
			entry.lastFrame = this->frame;
			this->entries.push_back(entry);
			return 0;
		}
		const bool lastFrameToo = (found->lastFrame == this->frame - 1);
		found->lastFrame = this->frame;
		if (found->texture == 0 && !found->refused && lastFrameToo)
		{
			if (this->getCopyCount() >= maximumCopies)
			{
				auto oldest =
				    std::min_element(this->entries.begin(), this->entries.end(),
				                     [](const Entry& a, const Entry& b)
				                     { return std::make_pair(a.texture == 0, a.lastFrame) < std::make_pair(b.texture == 0, b.lastFrame); });
				_delete(*oldest);
				this->entries.erase(oldest);
				found = std::find_if(this->entries.begin(), this->entries.end(), [&key](const Entry& entry) { return entry.key == key; });
			}
			if (!this->_make(*found, boundFramebuffer, boundTexture, drawSource))
			{
				found->refused = true;
			}
		}
		return found->texture;
	}

	void OpenGL1_ScaledCopies::frameDrawn()
	{
		++this->frame;
		auto stale = [this](Entry& entry)
		{
			if (this->frame - entry.lastFrame <= keptFrames)
			{
				return false;
			}
			_delete(entry);
			return true;
		};
		this->entries.erase(std::remove_if(this->entries.begin(), this->entries.end(), stale), this->entries.end());
	}

	void OpenGL1_ScaledCopies::forget(unsigned int source)
	{
		auto ofSource = [source](Entry& entry)
		{
			if (entry.key.source != source)
			{
				return false;
			}
			_delete(entry);
			return true;
		};
		this->entries.erase(std::remove_if(this->entries.begin(), this->entries.end(), ofSource), this->entries.end());
	}

	void OpenGL1_ScaledCopies::clear()
	{
		for (Entry& entry : this->entries)
		{
			_delete(entry);
		}
		this->entries.clear();
	}

	int OpenGL1_ScaledCopies::getCopyCount() const
	{
		return (int)std::count_if(this->entries.begin(), this->entries.end(), [](const Entry& entry) { return entry.texture != 0; });
	}

	bool OpenGL1_ScaledCopies::_make(Entry& entry, unsigned int boundFramebuffer, unsigned int boundTexture,
	                                 const std::function<void()>& drawSource)
	{
		detail::GlFunctions& f = detail::gl();
		if (f.genFramebuffers == nullptr || f.bindFramebuffer == nullptr || f.framebufferTexture2D == nullptr ||
		    f.checkFramebufferStatus == nullptr || f.deleteFramebuffers == nullptr)
		{
			return false;
		}
		const Key& key = entry.key;
		while (glGetError() != GL_NO_ERROR)
		{
		}
		glGenTextures(1, &entry.texture);
		glBindTexture(GL_TEXTURE_2D, entry.texture);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		// Stored as the textures are, so that llvmpipe's plain copy path takes it.
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, key.width, key.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
		bool ok = (glGetError() == GL_NO_ERROR);
		if (ok)
		{
			f.genFramebuffers(1, &entry.framebuffer);
			f.bindFramebuffer(GL_FRAMEBUFFER, entry.framebuffer);
			f.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.texture, 0);
			ok = (f.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE);
		}
		if (ok)
		{
			// Anchored: the draw itself, at the same place as on its target, so each texel is what the draw's
			// pixel there samples, to the last bit of the texture coordinates that GL interpolates. Else row 0 of
			// the copy is the rectangle's top row, and each texel centre samples where the pixel centre of the
			// draw does: the source's texture coordinates run over the copy's size exactly as over the rectangle.
			glPushAttrib(GL_ALL_ATTRIB_BITS);
			if (!key.anchored)
			{
				glMatrixMode(GL_PROJECTION);
				glPushMatrix();
				glLoadIdentity();
				glOrtho(0.0, (double)key.width, 0.0, (double)key.height, -1.0, 1.0);
				glMatrixMode(GL_MODELVIEW);
				glPushMatrix();
				glLoadIdentity();
				glViewport(0, 0, key.width, key.height);
			}
			glDisable(GL_BLEND);
			glDisable(GL_DEPTH_TEST);
			glDisable(GL_ALPHA_TEST);
			glDisable(GL_SCISSOR_TEST);
			glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
			glEnable(GL_TEXTURE_2D);
			glBindTexture(GL_TEXTURE_2D, key.source);
			// The texel as the draws' combiner takes it: an alpha texture's colour is black, a grey one's
			// alpha is one; the fragment's colour plays no part.
			glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
			glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
			glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
			if (key.anchored)
			{
				drawSource();
			}
			else
			{
				const float w = (float)key.width;
				const float h = (float)key.height;
				glBegin(GL_TRIANGLE_STRIP);
				glTexCoord2f(key.left, key.top);
				glVertex2f(0.0f, 0.0f);
				glTexCoord2f(key.right, key.top);
				glVertex2f(w, 0.0f);
				glTexCoord2f(key.left, key.bottom);
				glVertex2f(0.0f, h);
				glTexCoord2f(key.right, key.bottom);
				glVertex2f(w, h);
				glEnd();
				glMatrixMode(GL_MODELVIEW);
				glPopMatrix();
				glMatrixMode(GL_PROJECTION);
				glPopMatrix();
			}
			glPopAttrib();
			ok = (glGetError() == GL_NO_ERROR);
		}
		f.bindFramebuffer(GL_FRAMEBUFFER, boundFramebuffer);
		glBindTexture(GL_TEXTURE_2D, boundTexture);
		if (!ok)
		{
			_delete(entry);
			return false;
		}
		++this->made;
		return true;
	}

	void OpenGL1_ScaledCopies::_delete(Entry& entry)
	{
		if (entry.framebuffer != 0)
		{
			detail::gl().deleteFramebuffers(1, &entry.framebuffer);
			entry.framebuffer = 0;
		}
		if (entry.texture != 0)
		{
			glDeleteTextures(1, &entry.texture);
			entry.texture = 0;
		}
	}
} // namespace vessa
