-- Six quick serves: orders served before the guest has waited long.
level_task = "quick_serves"
tasks.begin(false)
tasks.countQuick(6, 200)
