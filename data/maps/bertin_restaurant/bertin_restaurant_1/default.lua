-- Only the soup pot is open on the first day.
kitchen.open({})
