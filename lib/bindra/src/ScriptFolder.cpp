#include "ScriptFolder.h"

#include <algorithm>
#include <condition_variable>
#include <memory>

#include "bindra/Utility.h"
#include "dorvik/Dir.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "dorvik/Stream.h"
#include "dorvik/Thread.h"

namespace bindra
{
	darray<dstr> scriptPathQueue;
	dorvik::Mutex scriptPathQueueMutex;
	bool folderWalkActive = false;
	darray<dorvik::Stream*> loadedScripts;
	darray<dstr> loadedScriptNames;
	dorvik::Mutex loadedScriptsMutex;
	std::exception_ptr loaderFailure;
	std::atomic<int> scriptLoaderPasses(0);
	std::atomic<int> scriptRunnerPasses(0);

	namespace
	{
		// The loader waits here (with scriptPathQueueMutex) for a path or the end of the walk.
		std::condition_variable_any pathsChanged;
		// The main thread waits here (with loadedScriptsMutex) for a loaded script or the loader's end.
		std::condition_variable_any scriptsChanged;
		// Set by the loader's last step; guarded by loadedScriptsMutex.
		bool loaderEnded = false;

		void sortByLoweredName(darray<dstr>& names)
		{
			std::stable_sort(names.begin(), names.end(), [](const dstr& a, const dstr& b) { return a.lowered() < b.lowered(); });
		}

		darray<dstr> lowered(const darray<dstr>& names)
		{
			darray<dstr> result;
			for (const dstr& name : names)
			{
				result.add(name.lowered());
			}
			return result;
		}

		bool hasDuplicates(const darray<dstr>& names)
		{
			return names.removedDuplicates().size() != names.size();
		}

		darray<dstr> manifestEntries(const dstr& manifest, bool fromResources)
		{
			darray<dstr> lines;
			if (fromResources)
			{
				dorvik::Resource file;
				file.open(manifest);
				lines = file.readLines();
				file.close();
			}
			else
			{
				dorvik::File file;
				file.open(manifest);
				lines = file.readLines();
				file.close();
			}
			darray<dstr> entries;
			for (const dstr& line : lines)
			{
				if (!line.empty())
				{
					entries.add(line.lowered());
				}
			}
			return entries;
		}

		void queuePath(const dstr& path)
		{
			dorvik::Mutex::ScopeLock lock(&scriptPathQueueMutex);
			scriptPathQueue.add(path);
			pathsChanged.notify_all();
		}

		void setFolderWalkActive(bool active)
		{
			dorvik::Mutex::ScopeLock lock(&scriptPathQueueMutex);
			folderWalkActive = active;
			pathsChanged.notify_all();
		}

		void setLoaderEnded(bool ended)
		{
			dorvik::Mutex::ScopeLock lock(&loadedScriptsMutex);
			loaderEnded = ended;
			scriptsChanged.notify_all();
		}

		// Marks the loader's end on every way out of its body.
		struct LoaderEnd
		{
			LoaderEnd() = default;
			~LoaderEnd() { setLoaderEnded(true); }
			LoaderEnd(const LoaderEnd&) = delete;
			LoaderEnd& operator=(const LoaderEnd&) = delete;
		};

		// Ends a folder run that is left by an exception: the loader is told to stop and joined, and
		// nothing of this run is left queued for the next one.
		class FolderRunGuard
		{
		public:
			explicit FolderRunGuard(dorvik::Thread& loader) : loader(loader) {}
			~FolderRunGuard()
			{
				if (!this->finished)
				{
					setFolderWalkActive(false);
					this->loader.stop();
					_clearScriptQueues();
				}
			}
			FolderRunGuard(const FolderRunGuard&) = delete;
			FolderRunGuard& operator=(const FolderRunGuard&) = delete;

			bool finished = false;

		protected:
			dorvik::Thread& loader;
		};
	} // namespace

	void _clearScriptQueues()
	{
		{
			dorvik::Mutex::ScopeLock lock(&scriptPathQueueMutex);
			scriptPathQueue.clear();
		}
		dorvik::Mutex::ScopeLock lock(&loadedScriptsMutex);
		for (dorvik::Stream* stream : loadedScripts)
		{
			delete stream;
		}
		loadedScripts.clear();
		loadedScriptNames.clear();
		loaderFailure = nullptr;
	}

	void _queueScriptFolder(const dstr& path, bool fromResources)
	{
		darray<dstr> files;
		for (const dstr& name : (fromResources ? dorvik::ResourceDir::files(path) : dorvik::Dir::files(path)))
		{
			if (name.endsWith(".lua"))
			{
				files.add(name);
			}
		}
		darray<dstr> folders;
		for (const dstr& name : (fromResources ? dorvik::ResourceDir::directories(path) : dorvik::Dir::directories(path)))
		{
			if (!name.startsWith("."))
			{
				folders.add(name);
			}
		}
		sortByLoweredName(files);
		sortByLoweredName(folders);

		dstr manifest = dorvik::Dir::joinPath(path, "manifest.cfg", false);
		bool hasManifest = (fromResources ? dorvik::Resource::exists(manifest, true) : dorvik::File::exists(manifest, true));
		if (hasManifest)
		{
			darray<dstr> entries = manifestEntries(manifest, fromResources);
			darray<dstr> lowFiles = lowered(files);
			darray<dstr> lowFolders = lowered(folders);
			if (hasDuplicates(lowFiles) || hasDuplicates(lowFolders))
			{
				dlog::warnf(logTag, "There are multiple files and/or directories with the same name, but different cases in '%s'!",
				            path.c_str());
			}
			for (const dstr& entry : entries)
			{
				int index = lowFiles.indexOf(entry);
				if (index >= 0)
				{
					queuePath(dorvik::Dir::joinPath(path, files[index], false));
					files.removeAt(index);
					lowFiles.removeAt(index);
					continue;
				}
				index = lowFolders.indexOf(entry);
				if (index >= 0)
				{
					_queueScriptFolder(dorvik::Dir::joinPath(path, folders[index], false), fromResources);
					folders.removeAt(index);
					lowFolders.removeAt(index);
				}
				// Anything else names nothing here (or was consumed already) and is ignored.
			}
		}
		for (const dstr& name : files)
		{
			queuePath(dorvik::Dir::joinPath(path, name, false));
		}
	}

	void _loadQueuedScripts(dorvik::Thread* thread)
	{
		dorvik::Resource resource;
		// A stop request (the run ended by an exception) ends the loop early; it comes after the walk has
		// been ended, so the wait below is already over.
		while (thread == nullptr || thread->isRunning())
		{
			++scriptLoaderPasses;
			dstr path;
			{
				dorvik::Mutex::ScopeLock lock(&scriptPathQueueMutex);
				pathsChanged.wait(scriptPathQueueMutex, []() { return scriptPathQueue.size() > 0 || !folderWalkActive; });
				if (scriptPathQueue.size() == 0)
				{
					return;
				}
				path = scriptPathQueue.removeFirst();
			}
			try
			{
				auto stream = std::make_unique<dorvik::Stream>();
				resource.open(path);
				stream->writeFrom(resource);
				resource.close();
				dorvik::Mutex::ScopeLock lock(&loadedScriptsMutex);
				loadedScripts.add(stream.get());
				loadedScriptNames.add(path);
				stream.release();
				scriptsChanged.notify_all();
			}
			catch (...)
			{
				// Nothing may escape the thread: the main thread raises the failure in its place in the run.
				dorvik::Mutex::ScopeLock lock(&loadedScriptsMutex);
				loaderFailure = std::current_exception();
				return;
			}
		}
	}

	void _loaderThreadMain(dorvik::Thread* thread)
	{
		LoaderEnd end;
		_loadQueuedScripts(thread);
	}

	void executeScriptFolder(const dstr& path, const dstr& environmentName)
	{
		setFolderWalkActive(true);
		setLoaderEnded(false);
		dorvik::Thread loader(&_loaderThreadMain, "");
		loader.start();
		FolderRunGuard guard(loader);
		_queueScriptFolder(path, true);
		setFolderWalkActive(false);
		while (true)
		{
			++scriptRunnerPasses;
			std::unique_ptr<dorvik::Stream> stream;
			dstr name;
			std::exception_ptr failure;
			{
				dorvik::Mutex::ScopeLock lock(&loadedScriptsMutex);
				scriptsChanged.wait(loadedScriptsMutex, []() { return loadedScripts.size() > 0 || loaderEnded; });
				if (loadedScripts.size() > 0)
				{
					stream.reset(loadedScripts.removeFirst());
					name = loadedScriptNames.removeFirst();
				}
				else
				{
					failure = loaderFailure;
				}
			}
			if (stream != nullptr)
			{
				dlog::write(logTag, "Executing: " + name);
				executeStream(*stream, environmentName, name);
				continue;
			}
			loader.stop();
			if (failure != nullptr)
			{
				// The guard clears the queues on the way out.
				std::rethrow_exception(failure);
			}
			guard.finished = true;
			return;
		}
	}
} // namespace bindra
