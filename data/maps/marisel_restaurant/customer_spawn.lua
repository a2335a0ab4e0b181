-- A guest comes in by the street door: a short look around on the doorstep before joining the line.
-- A group bound for a table that still holds the party before it waits on the doorstep until that
-- party has gone.
return
{
	function()
		tarvos.actions.startWaiting(0.25)
	end,
	function()
		local seated = self:isLeader() or self:isFollower()
		tarvos.actions.waitWhile(seated and self.queue ~= nil and not self.queue:canCustomerEnter(self))
	end,
}
