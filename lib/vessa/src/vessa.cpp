/*
 * Starts and stops the library and holds the global window and render system the rest of it works
 * with. init picks the back-ends and creates both objects, createWindow then opens the window and
 * binds the render system to it, and destroy takes everything down again. createWindow refuses to
 * run before init. Both objects are owned here through plain pointers, which are null before init
 * and after destroy.
 */
#include "vessa/vessa.h"

#include "AsyncLoader.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "images/ImageFiles.h"
#include "platform/SDL2/SDL2_Platform.h"
#include "rendersystems/OpenGL1/OpenGL1_RenderSystem.h"
#include "windows/SDL2/SDL2_Window.h"
#include "vessa/Color.h"
#include "vessa/Platform.h"
#include "vessa/RenderSystem.h"
#include "vessa/Window.h"

namespace vessa
{
	dstr logTag = "vessa";
	Window* window = nullptr;
	RenderSystem* renderSystem = nullptr;

	const RenderSystemType RenderSystemType::Default("Default");
	const RenderSystemType RenderSystemType::DirectX9("DirectX9");
	const RenderSystemType RenderSystemType::DirectX11("DirectX11");
	const RenderSystemType RenderSystemType::DirectX12("DirectX12");
	const RenderSystemType RenderSystemType::OpenGL1("OpenGL1");
	const RenderSystemType RenderSystemType::OpenGLES1("OpenGLES1");
	const RenderSystemType RenderSystemType::OpenGLES2("OpenGLES2");

	const WindowType WindowType::Default("Default");
	const WindowType WindowType::Win32("Win32");
	const WindowType WindowType::WinRT("WinRT");
	const WindowType WindowType::WinUWP("WinUWP");
	const WindowType WindowType::SDL("SDL");
	const WindowType WindowType::Mac("Mac");
	const WindowType WindowType::iOS("iOS");
	const WindowType WindowType::AndroidJNI("AndroidJNI");
	const WindowType WindowType::OpenKODE("OpenKODE");

	namespace
	{
		const dversion version(4, 3, 0);

		// A static inside a function is built on first use, so the list also works when it is
		// asked for while other globals are still being constructed.
		darray<dstr>& textureExtensions()
		{
			static darray<dstr> extensions;
			return extensions;
		}

		// The one place that names the back-end classes; null for a type without a back-end.
		RenderSystem* createRenderSystem(const RenderSystemType& type)
		{
			RenderSystemType chosen = (type == RenderSystemType::Default ? RenderSystemType::OpenGL1 : type);
			if (chosen == RenderSystemType::OpenGL1)
			{
				return new OpenGL1_RenderSystem();
			}
			return nullptr;
		}

		// Default stands for SDL. Any other type without a class here gives null, which init turns
		// into an exception.
		Window* createWindowObject(const WindowType& type)
		{
			WindowType chosen = (type == WindowType::Default ? WindowType::SDL : type);
			if (chosen == WindowType::SDL)
			{
				return new SDL2_Window();
			}
			return nullptr;
		}
	} // namespace

	dversion getVersion()
	{
		return version;
	}

	// A render system or window that already exists is kept, and the type given for it is then
	// ignored.
	void init(RenderSystemType renderSystemType, WindowType windowType)
	{
		dlog::write(logTag, "Initializing VESSA: " + version.toString(3));
		SystemInfo info = getSystemInfo();
		dlog::writef(logTag, "Platform: %s %s, %d bit", info.name.c_str(), info.architecture.c_str(), info.architectureBits);
		_fillSymbolicColors();
		detail::registerFileDecoders();
		detail::startAsyncTextureLoader();
		// Filled in only when empty, so a list passed to setTextureExtensions before init
		// survives.
		if (textureExtensions().size() == 0)
		{
			textureExtensions() = darray<dstr>{".jpt", ".png", ".jpg"};
		}
		if (renderSystem == nullptr)
		{
			renderSystem = createRenderSystem(renderSystemType);
			if (renderSystem == nullptr)
			{
				DORVIK_THROW("Could not create given rendersystem!");
			}
		}
		renderSystem->_deviceInit();
		if (window == nullptr)
		{
			window = createWindowObject(windowType);
			if (window == nullptr)
			{
				DORVIK_THROW("Could not create given windowsystem!");
			}
		}
		dlog::write(logTag, "OS Version: " + info.osVersion.toString(3));
		dlog::writef(logTag, "Using: %s, %s", renderSystem->getName().c_str(), window->getName().c_str());
	}

	// A false result leaves the window and render system objects in place, so a caller may try
	// again.
	bool createWindow(int width, int height, bool fullscreen, const dstr& title, Window::Options options)
	{
		if (window == nullptr || renderSystem == nullptr)
		{
			dlog::error(logTag, "Cannot create window, vessa::init() did not run!");
			return false;
		}
		// Without a device there is nothing to bind: the window stays closed, so the main loop ends at once.
		if (!renderSystem->isCreated())
		{
			dlog::error(logTag, "Cannot create window, the render system was not created!");
			return false;
		}
		if (!window->create(width, height, fullscreen, title, options))
		{
			return false;
		}
		try
		{
			// A failed binding arrives as an exception. By then the window is open, so it is
			// destroyed before returning false.
			renderSystem->assignWindow(window);
		}
		catch (dorvik::_Exception& e)
		{
			dlog::error(logTag, e.getMessage());
			window->destroy();
			return false;
		}
		renderSystem->clear(false);
		return true;
	}

	// Can be called without a successful init: the loader and SDL are stopped even when both
	// pointers are null, which covers an init that threw after starting the loader.
	void destroy()
	{
		if (window != nullptr || renderSystem != nullptr)
		{
			dlog::write(logTag, "Destroying VESSA.");
			if (window != nullptr)
			{
				// The window lets go first, then the render system is destroyed while the window
				// still exists, and the window is destroyed after that.
				window->unassign();
				if (renderSystem != nullptr)
				{
					renderSystem->destroy();
					window->destroy();
				}
				delete window;
				window = nullptr;
			}
			if (renderSystem != nullptr)
			{
				delete renderSystem;
				renderSystem = nullptr;
			}
		}
		// Textures outside the render system may still be in the loader's hands.
		detail::stopAsyncTextureLoader();
		detail::stopSdl();
	}

	const darray<dstr>& getTextureExtensions()
	{
		return textureExtensions();
	}

	void setTextureExtensions(const darray<dstr>& extensions)
	{
		textureExtensions() = extensions;
	}
} // namespace vessa
